#pragma once
#include <string>

#include "engine/net/HttpClient.h"

namespace bw {

// On the main loop, as a fetch's result is handed to its `done`: the trace event "http", the
// log line of a failure, then `done` itself.
void ReportHttpResult(const std::string& url, const HttpResult& result,
                      const HttpClient::Done& done);

}  // namespace bw
