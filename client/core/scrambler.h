// Scrambling of the password that the local settings file remembers ("password" with
// "passcript" = "S").
//
// This only keeps the password from being read at a glance; it is no protection against anyone who
// can read the file, so the file that holds it must be readable by its owner only.
//
// Each character is handled on its own, by its position counted from 1. Characters whose code is
// 16 or lower, 245 or higher, or above 255 are copied unchanged. Every other character (codes 17 to
// 244) is moved within that range: at odd positions down by the odd shift, at even positions up by
// the even shift; a code pushed past either end of the range comes round from the other end.
// Unscrambling moves the other way. Because a moved code never leaves 17..244, unscrambling always
// gives back the original text, whatever it holds.
#pragma once

#include <QString>

#include <optional>

namespace qdcore {

// The two shift amounts. They are settings with fixed defaults: every installation that shares
// local settings files must use the same two values. Only valid amounts can be made, so the
// scrambler never works with a pair that would not give the text back.
class ScrambleShifts
{
public:
    static constexpr int DefaultOdd = 3;
    static constexpr int DefaultEven = 5;
    // Codes 17..244 are moved; a shift must move them (1 or more) and stay below the size of the
    // range, which would bring every code back onto itself.
    static constexpr int MaxShift = 244 - 17;

    ScrambleShifts() = default;
    // The pair, or nothing when either amount lies outside 1..MaxShift.
    static std::optional<ScrambleShifts> make(int odd, int even);

    int odd() const { return m_odd; }
    int even() const { return m_even; }

private:
    ScrambleShifts(int odd, int even) : m_odd(odd), m_even(even) {}

    int m_odd = DefaultOdd;
    int m_even = DefaultEven;
};

QString ScramblePassword(const QString &text, ScrambleShifts shifts = {});
QString UnscramblePassword(const QString &text, ScrambleShifts shifts = {});

} // namespace qdcore
