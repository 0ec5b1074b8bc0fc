#pragma once

namespace analyticsdk {

// Where the player stands in a progression: started it, completed it, or failed it.
enum class ProgressionStatus { Start, Complete, Fail };

// The status as written to the trace and to the analytics file.
constexpr const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Undefined";
}

}  // namespace analyticsdk
