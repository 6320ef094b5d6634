// What the Details screen says about a row, before it is wrapped to the screen's width: one
// paragraph per field ("To: Ada", "Status: Failed"), then "Message:" and the message's own
// lines.
#pragma once

#include <string>
#include <vector>

#include "screens/details/details_inputs.h"

std::vector<std::u16string> detailParagraphs(const DetailsInputs& inputs);

// The repeat rule as the editor's menu names it: "Never", "Every day" ...
std::u16string repeatRuleName(RepeatRule rule);
