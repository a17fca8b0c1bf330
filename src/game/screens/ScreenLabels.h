#pragma once

#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The plain decimal text of a number as every screen shows it: a leading minus sign for
/// negatives, no digit grouping.
std::string DecimalText(int value);

/// Writes caption followed directly by the number into label. A screen built without that label
/// (the stand-in screens of some tests) simply has nothing to write.
void ShowNumber(const platform::Ref<platform::Text>& label, const std::string& caption, int value);

}  // namespace vellix
