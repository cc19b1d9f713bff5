/*
 * Converts a TVariant to a text, number or Boolean by testing which alternative it holds. An
 * unassigned value ends as an empty text, 0 or false, and text that cannot be read as a number
 * counts as 0, so callers get a result without an error path.
 */
#include "dialogs/StVariant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/CodePage.h"
#include "base/SysUtils.h"

namespace {

bool IsNumber(const TVariant& Value)
{
    return std::holds_alternative<std::int32_t>(Value) || std::holds_alternative<bool>(Value)
        || std::holds_alternative<double>(Value);
}

// Fifteen significant digits hide binary rounding: 0.1 gives "0.1". Very large values use an
// exponent, as in "1e+20".
std::string DoubleText(double D)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%.15g", D);
    return Buffer;
}

// The whole trimmed text must be a number: " 12 " gives 12, but "12px" gives 0, and so do
// infinities and NaN.
double TextToDouble(const std::string& Text)
{
    const std::string T = Trim(Text);
    if (T.empty())
        return 0;
    char* End = nullptr;
    const double D = std::strtod(T.c_str(), &End);
    return End != nullptr && *End == '\0' && std::isfinite(D) ? D : 0;
}

} // namespace

bool VarIsEmpty(const TVariant& Value) { return std::holds_alternative<std::monostate>(Value); }

std::string VarToStr(const TVariant& Value)
{
    if (const auto* S = std::get_if<std::string>(&Value))
        return *S;
    if (const auto* I = std::get_if<std::int32_t>(&Value))
        return IntToStr(*I);
    if (const auto* B = std::get_if<bool>(&Value))
        return *B ? "1" : "0";
    if (const auto* D = std::get_if<double>(&Value))
        return DoubleText(*D);
    return {};
}

double VarToDouble(const TVariant& Value)
{
    if (const auto* S = std::get_if<std::string>(&Value))
        return TextToDouble(*S);
    if (const auto* I = std::get_if<std::int32_t>(&Value))
        return *I;
    if (const auto* B = std::get_if<bool>(&Value))
        return *B ? 1 : 0;
    if (const auto* D = std::get_if<double>(&Value))
        return *D;
    return 0;
}

std::int32_t VarToInt(const TVariant& Value)
{
    if (const auto* I = std::get_if<std::int32_t>(&Value))
        return *I;
    const double D = std::nearbyint(VarToDouble(Value));
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0;
    // casting it or a value out of range would be undefined.
    if (!(D >= std::numeric_limits<std::int32_t>::min() && D <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<std::int32_t>(D);
}

// The text "2" is false while the integer 2 is true.
bool VarToBool(const TVariant& Value)
{
    if (const auto* B = std::get_if<bool>(&Value))
        return *B;
    if (const auto* S = std::get_if<std::string>(&Value)) {
        const std::string T = AsciiLowerCase(Trim(*S));
        return T == "1" || T == "true";
    }
    return VarToDouble(Value) != 0;
}

// The integer 1 equals true, and the integer 5 equals the text "5" but not "5.0". An unassigned
// value equals an empty string.
bool VarSame(const TVariant& A, const TVariant& B)
{
    if (IsNumber(A) && IsNumber(B))
        return VarToDouble(A) == VarToDouble(B);
    return VarToStr(A) == VarToStr(B);
}
