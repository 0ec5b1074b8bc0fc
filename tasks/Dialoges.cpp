#include "tasks/Dialoges.h"

#include "game/DesignerArray.h"

namespace {

// Byte length of the UTF-8 character starting at `i`; 1 for a byte that starts none.
size_t CharLength(const std::string& s, size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    size_t len = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 1;
    if (i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

// The typing steps of a line, one per UTF-16 unit as the lines were timed: a character outside
// the basic plane takes two steps and appears whole on the second, so the text never holds
// half a character.
std::vector<std::string> TypingSteps(const std::string& line) {
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size();) {
        size_t len = CharLength(line, i);
        if (len == 4) out.emplace_back();
        out.push_back(line.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

void Dialoges::Start() {
    j = 0;
    StartCoroutine(PlayDialoges());
}

bw::Routine Dialoges::PlayDialoges() {
    const std::string* current = DesignerArray::At(DiaString, j, "Dialoges.DiaString");
    if (!current) {  // no lines at all: nothing to say
        gameObject()->SetActive(false);
        co_return;
    }
    std::vector<std::string> steps = TypingSteps(*current);
    bw::Ref<bw::SceneObject> picture;
    if (!steps.empty())
        if (auto* p = DesignerArray::At(CharImages, j, "Dialoges.CharImages")) picture = *p;
    for (const std::string& step : steps) {
        if (picture) picture->SetActive(true);
        bw::UIText& text = *textdata;
        text.SetText(text.text() + step);
        co_await bw::WaitForSeconds{Speed};
    }
    ++j;
    co_await bw::WaitForSeconds{TimeForEachDialoge};
    if (j < static_cast<int>(DiaString.size())) {
        textdata->SetText("");
        StartCoroutine(PlayDialoges());
        co_return;
    }
    gameObject()->SetActive(false);
}

BW_REGISTER_COMPONENT(Dialoges)
