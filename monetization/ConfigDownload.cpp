/*
 * Runs a single HTTP GET at a time on the engine's executor and can hold the caller until its
 * answer is in. Fetch builds the client from the stored options, and WaitForAnswer polls that
 * client, returning at once when there is none or it is idle.
 */
#include "monetization/ConfigDownload.h"

#include <algorithm>

ConfigDownload::ConfigDownload(bw::Engine& engine) : engine_(engine) {}

ConfigDownload::~ConfigDownload() = default;

bool ConfigDownload::Claim() {
    if (claimed_) return false;
    claimed_ = true;
    return true;
}

void ConfigDownload::Fetch(const std::string& url,
                           std::function<void(const std::string& body)> done) {
    client_ = std::make_unique<bw::HttpClient>(engine_.executor(), options_);
    client_->Get(url, [done = std::move(done)](const bw::HttpResult& result) {
        // An error status or a cut-off body counts as no document.
        static const std::string kNothing;
        if (done) done(result.ok() ? result.body : kNothing);
    });
}

void ConfigDownload::WaitForAnswer(const std::function<bool()>& stop) {
    if (!client_ || !client_->Busy()) return;
    // The worker ends every fetch within its time-outs; the margin covers a slow machine.
    const auto& o = client_->GetOptions();
    // Negative time-outs count as 0: a connect time-out of 3000 and a total of -1 give 3000 + 0 +
    // 2000 = 5000 ms.
    const long bound = std::max(o.connectTimeoutMs, 0L) + std::max(o.totalTimeoutMs, 0L) + 2000;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
    while (!client_->WaitUntilAnswered(std::chrono::milliseconds(100)))
        if ((stop && stop()) || std::chrono::steady_clock::now() >= end) return;
}

void ConfigDownload::SetOptions(const bw::HttpClient::Options& options) {
    options_ = options;
    // A client that already exists gets the new settings too; otherwise Fetch picks them up.
    if (client_) client_->SetOptions(options);
}
