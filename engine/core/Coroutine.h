#pragma once
// The coroutine types under one name: the browser toolchain's library still keeps them in
// <experimental/coroutine>, where its compiler looks for them too.
#if __has_include(<coroutine>)
#include <coroutine>
namespace bw::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace bw::co
#else
#include <experimental/coroutine>
namespace bw::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace bw::co
#endif
