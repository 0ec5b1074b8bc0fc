#include "monetization/ConfigDownload.h"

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

void ConfigDownload::SetOptions(const bw::HttpClient::Options& options) {
    options_ = options;
    if (client_) client_->SetOptions(options);
}
