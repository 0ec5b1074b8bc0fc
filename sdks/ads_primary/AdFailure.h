#pragma once
#include <string>

namespace primaryads {

// Why a load or a show did not happen.
struct AdFailure {
    enum class Code {
        Internal,          // the network's own trouble
        InvalidRequest,    // empty or wrong ad unit, impossible size
        NoFill,            // the network had no ad to give
        TooManyRequests,   // too many loads in flight
        NotReady,          // shown before it loaded
        AlreadyShown,      // an ad object is shown once
        AnotherAdShowing,  // one full-screen ad at a time
        ShowFailed,        // the ad could not be presented
    };
    Code code = Code::Internal;
    std::string message;
};

}  // namespace primaryads
