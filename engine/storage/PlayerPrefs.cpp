/*
 * Static calls that each look up the PlayerPrefs service of the current engine and pass straight
 * to its store, so an engine must be current and nothing is cached here.
 */
#include "engine/storage/PlayerPrefs.h"

namespace bw {

bool PlayerPrefs::HasKey(const std::string& key) {
    return Get().store_.Has(key);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    return Get().store_.Get(key, fallback);
}
// The store's answer is passed on, so a caller can tell when a value wasn't written.
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return Get().store_.Set(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int fallback) {
    return Get().store_.GetInt(key, fallback);
}
bool PlayerPrefs::SetInt(const std::string& key, int value) {
    return Get().store_.SetInt(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    return Get().store_.GetFloat(key, fallback);
}
bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    return Get().store_.SetFloat(key, value);
}
// Unlike the setters, the deletes report no result to the caller.
void PlayerPrefs::DeleteKey(const std::string& key) {
    Get().store_.Delete(key);
}
StoreState PlayerPrefs::State() {
    return Get().store_.State();
}
std::string PlayerPrefs::Problem() {
    return Get().store_.Problem();
}
void PlayerPrefs::DeleteAll() {
    Get().store_.DeleteAll();
}

}  // namespace bw
