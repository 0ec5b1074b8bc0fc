#include "monetization/ServerDataAds.h"

// Every property starts absent.
ServerDataAds::ServerDataAds() = default;
