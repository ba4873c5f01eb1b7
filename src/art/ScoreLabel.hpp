#pragma once
// Numbers on screen.
//
// ScoreLabel: a row of frame sprites over a digit table (column c shows digit c, the row is the
// style) showing a non-negative integer with as many digits as it needs. It never becomes the
// target of pointer or touch input: a tap on it is a tap on the container that holds it.
//
// FourDigits: the four-digit counter of the runs, the result boards and the level cards: four
// frame sprites over LevelNumbersMap that the owner places itself; FourDigits::show() puts a
// value on them, padded with leading zeros.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art/BitmapSquare.hpp"
#include "art/UI_map.hpp"
#include "runtime/DisplayObject.hpp"
#include "runtime/Scoped.hpp"

class ScoreLabel : public rt::Container {
  public:
    // extraSpacing: nullopt ("auto") puts the digits one cell width apart; a number is added
    // to that width (usually negative, to pull the digits together). Starts showing 0.
    explicit ScoreLabel(const FrameTable& map, std::optional<double> extraSpacing = std::nullopt);

    int Score() const { return Score_; }
    // Redraws the label at once; digits are made or dropped only when the digit count changes.
    // A negative value shows as 0.
    void setScore(int v);

    int Face() const { return Face_; }
    // The style row of every digit, now and of digits added later.
    void setFace(int v);

    // Keeps the label centred on (x, y) from now on, also when its digit count changes; a
    // nullopt target ("auto") leaves that coordinate alone.
    void alignTo(std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);

    double spacingValue() const { return spacing; }
    int digitCount() const { return static_cast<int>(numberArray.size()); }
    const std::vector<std::shared_ptr<BitmapSquare>>& digits() const { return numberArray; }

  private:
    void center();
    void onRemoved();

    const FrameTable* Map;
    std::vector<std::shared_ptr<BitmapSquare>> numberArray;
    double spacing = 0;
    double cellW = 0, cellH = 0;
    double hX = 0;
    int Score_ = 0;
    int Face_ = 0;
    bool aglin = false;
    std::optional<double> centerXvalue, centerYvalue;
    rt::ScopedConnection removed_;
};

namespace FourDigits {
// The value as the counter shows it: decimal, padded on the left with "0" to at least four
// characters (a longer value keeps all its characters; the counter shows the first four).
std::string text(long long value);
// Sets the Step of digit i to the i-th character of text(value), for i = 0..3.
void show(const std::array<BitmapSquare*, 4>& digits, long long value);
// The same for the first four sprites of a list (the usual way owners keep them).
void show(const std::vector<std::shared_ptr<BitmapSquare>>& digits, long long value);
}  // namespace FourDigits
