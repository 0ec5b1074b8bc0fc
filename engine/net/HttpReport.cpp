/*
 * Passes on one finished fetch, whether it succeeded or failed.
 */
#include "engine/net/HttpReport.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace bw {

void ReportHttpResult(const std::string& url, const HttpResult& result,
                      const HttpClient::Done& done) {
    if (Trace::Enabled()) {
        Trace::Members m = {{"url", url}, {"status", result.status}};
        if (result.error.empty())
            m["bytes"] = result.body.size();
        else
            m["error"] = result.error;
        Trace::Event("http", std::move(m));
    }
    if (!result.error.empty()) Log::Info("http: GET " + url + " failed: " + result.error);
    // Runs last, so the records exist even if `done` destroys the client; calling an empty
    // std::function would throw.
    if (done) done(result);
}

}  // namespace bw
