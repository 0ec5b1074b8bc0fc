#pragma once
#include <memory>

namespace secondaryads {

// Lets the SDK notice that a listener has gone: it keeps only a weak view of the token, and
// calls a listener only while its token lives. A copied listener gets a token of its own.
class ListenerToken {
public:
    ListenerToken() : token_(std::make_shared<int>(0)) {}
    ListenerToken(const ListenerToken&) : ListenerToken() {}
    ListenerToken& operator=(const ListenerToken&) { return *this; }

    std::weak_ptr<void> watch() const { return token_; }

private:
    std::shared_ptr<int> token_;
};

}  // namespace secondaryads
