#pragma once
// Reading and writing the small texts of entity records: fields split at a separator, bools as
// "True"/"False" (read in any letter case, blanks around allowed), decimal integers and decimal
// numbers with a point. Readers never throw; they return false for text of the wrong form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game::record {

// Splits at `separator`. With `maxParts` > 0 the last part keeps any further separators.
std::vector<std::string_view> Split(std::string_view text, char separator,
                                    std::size_t maxParts = 0);
std::string_view Trim(std::string_view text);

bool ParseBool(std::string_view text, bool& out);
bool ParseInt(std::string_view text, std::int32_t& out);
// Finite numbers only: "nan", "inf" and values beyond float range are of the wrong form.
bool ParseFloat(std::string_view text, float& out);

const char* BoolText(bool value);
// The shortest decimal text that reads back to the same float ("10", "0.5", "1e-07").
std::string FloatText(float value);
// The double whose shortest decimal form is FloatText(value): stored in documents so that
// they read "0.1" rather than "0.10000000149011612", and still give back the same float.
double CleanDouble(float value);

}  // namespace game::record
