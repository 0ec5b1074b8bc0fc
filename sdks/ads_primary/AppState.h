#pragma once

namespace primaryads {

// The application's state as the platform reports it.
enum class AppState { Foreground, Background };

}  // namespace primaryads
