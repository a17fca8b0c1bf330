/*
 * Builds label text by appending a number's decimal digits directly to its caption.
 */
#include "game/screens/ScreenLabels.h"

namespace vellix {

std::string DecimalText(int value) { return std::to_string(value); }

void ShowNumber(const platform::Ref<platform::Text>& label, const std::string& caption, int value) {
    if (label) label->SetText(caption + DecimalText(value));
}

}  // namespace vellix
