// Digit labels and the four-digit counter.

#include <set>

#include "ArtFixture.hpp"
#include "art/ScoreLabel.hpp"
#include "runtime/Tween.hpp"

namespace {

// The digits a label shows, read back from the pictures its sprites show.
std::string shown(const ScoreLabel& label, const FrameTable& t, int face = 0) {
    // A sprite whose picture is not in the given row reads as '?', so a digit with the wrong face
    // fails the comparison instead of passing by its value.
    std::string s;
    for (const auto& d : label.digits()) {
        char c = '?';
        for (int k = 0; k < 10; ++k)
            if (d->picture() == t[k][face]) c = char('0' + k);
        s += c;
    }
    return s;
}

}  // namespace

class ScoreLabelTest : public ArtTest {
  protected:
    // Ten columns for the digits and two rows for the faces. As a member initialiser it runs when
    // the fixture is constructed, before `SetUp` makes the runtime.
    FrameTable digits = makeTable(10, 2, 35, 35);
};

TEST_F(ScoreLabelTest, StartsAtZeroAndPlacesDigitsOneSpacingApart) {
    ScoreLabel plain(digits);
    EXPECT_EQ(plain.Score(), 0);
    EXPECT_EQ(shown(plain, digits), "0");
    EXPECT_DOUBLE_EQ(plain.spacingValue(), 35);

    // The second argument is added to the cell width: 35 - 10 = 25, which puts the digits of 120
    // at 0, 25 and 50.
    ScoreLabel tight(digits, -10.0);
    EXPECT_DOUBLE_EQ(tight.spacingValue(), 25);
    tight.setScore(120);
    EXPECT_EQ(shown(tight, digits), "120");
    ASSERT_EQ(tight.digitCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(tight.digits()[i]->x(), 25.0 * i);
        EXPECT_DOUBLE_EQ(tight.digits()[i]->y(), 0);
    }
}

// Surplus sprites leave the container when the number gets shorter, but the first digit stays the
// same object. Growing to 4096 puts the fourth digit at 3 x 25 = 75.
TEST_F(ScoreLabelTest, ShrinksAndGrowsWithTheDigitCountAndReusesItsSprites) {
    ScoreLabel label(digits, -10.0);
    label.setScore(120);
    auto first = label.digits()[0];
    label.setScore(7);
    EXPECT_EQ(shown(label, digits), "7");
    EXPECT_EQ(label.numChildren(), 1);
    EXPECT_EQ(label.digits()[0], first);
    label.setScore(4096);
    EXPECT_EQ(shown(label, digits), "4096");
    EXPECT_EQ(label.numChildren(), 4);
    EXPECT_DOUBLE_EQ(label.digits()[3]->x(), 75);
    label.setScore(0);
    EXPECT_EQ(shown(label, digits), "0");
    EXPECT_EQ(label.numChildren(), 1);
}

// A counter that crosses a power of ten back and forth keeps every digit at i x spacing
// exactly, also with a spacing that is not a whole number.
TEST_F(ScoreLabelTest, DigitsStayOnTheirPlacesAfterManyGrowthsAndShrinks) {
    // The spacing is 35 - 10.3, which a double cannot hold exactly. Moving a running position
    // forward and back would pile up rounding errors over the 200 changes, hence the exact
    // comparison with `i * s` below.
    ScoreLabel label(digits, -10.3);
    const double s = label.spacingValue();
    for (int k = 0; k < 100; ++k) {
        label.setScore(9);
        label.setScore(10000);
    }
    ASSERT_EQ(label.digitCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(label.digits()[i]->x(), i * s) << i;
}

// The alignment is remembered and applied again when the score changes. The drawn width is the
// last digit's offset plus one cell: 35 for 9, giving x = 24.5, and 31 + 35 = 66 for 10, giving x
// = 9.
TEST_F(ScoreLabelTest, CentredLabelKeepsItsMiddleWhenItGrows) {
    ScoreLabel label(digits, -4.0);  // spacing 31
    label.setScore(9);
    label.alignTo(42.0, std::nullopt);
    EXPECT_DOUBLE_EQ(label.x(), 42 - 35 / 2.0);
    double y = label.y();
    label.setScore(10);
    // two digits: drawn width 31 + 35
    EXPECT_DOUBLE_EQ(label.x(), 42 - (31 + 35) / 2.0);
    EXPECT_DOUBLE_EQ(label.y(), y);  // "auto" leaves y alone
    label.alignTo(std::nullopt, 100.0);
    EXPECT_DOUBLE_EQ(label.y(), 100 - 35 / 2.0);
}

// When the face is set the label has a single digit, so the second sprite of 58 is created
// afterwards and must take the face over.
TEST_F(ScoreLabelTest, FaceReachesCurrentAndLaterDigits) {
    ScoreLabel label(digits);
    label.setFace(1);
    label.setScore(58);
    EXPECT_EQ(shown(label, digits, 1), "58");
    for (const auto& d : label.digits()) EXPECT_EQ(d->Face(), 1);
}

// The point lies on a digit, yet neither the digit nor the label may be the target, or the holder
// would not be the one to get the tap.
TEST_F(ScoreLabelTest, ATapOnTheLabelGoesToItsHolder) {
    auto holder = rt::make<rt::Container>();
    auto label = std::make_shared<ScoreLabel>(digits);
    label->setScore(3);
    holder->addChild(label);
    runtime().stage()->addChild(holder);
    EXPECT_EQ(runtime().stage()->targetAt(10, 10), holder.get());
}

TEST_F(ScoreLabelTest, LeavingTheStageTakesTheDigitsAway) {
    auto holder = rt::make<rt::Container>();
    auto label = std::make_shared<ScoreLabel>(digits);
    label->setScore(345);
    holder->addChild(label);
    runtime().stage()->addChild(holder);
    runtime().stage()->removeChild(*holder);  // the label leaves with its container
    EXPECT_EQ(label->numChildren(), 0);
    EXPECT_EQ(label->digitCount(), 0);
}

// The value moves linearly by 3 in a second, so a 30 ms step adds about 0.09 and no whole number
// is skipped. Fifty steps make 1500 ms, enough to pass the end and see 13 stay.
TEST_F(ScoreLabelTest, ATweenOfTheScoreShowsOnlyWholeNumbers) {
    auto label = std::make_shared<ScoreLabel>(digits);
    label->setScore(10);
    rt::Tween::to(label, 1.0, {rt::intProp(label, &ScoreLabel::Score, &ScoreLabel::setScore, 13.0)})
        .ease(rt::Ease::linear);
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        runtime().loop().advance(30);
        seen.insert(shown(*label, digits));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"10", "11", "12", "13"}));
    EXPECT_EQ(label->Score(), 13);
}

TEST(FourDigits, PadsToFourAndShowsTheFirstFourOfLongerValues) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0000"}, {45, "0045"}, {9999, "9999"}, {10234, "1023"}, {7, "0007"}};
    FrameTable t;
    for (int c = 0; c < 10; ++c)
        t.push_back({rt::Picture::create(2, 2), rt::Picture::create(2, 2)});
    std::vector<std::shared_ptr<BitmapSquare>> d;
    for (int i = 0; i < 4; ++i) {
        d.push_back(std::make_shared<BitmapSquare>(t, 25.0 * i, 10));
        d.back()->setFace(1);
    }
    // The same four sprites serve all cases in turn, so 7 after 10234 also proves that old digits
    // are overwritten with zeros. `show` must change only the column, leaving the face at 1.
    for (auto [v, want] : cases) {
        FourDigits::show(d, v);
        std::string got;
        for (auto& s : d) {
            EXPECT_EQ(s->picture(), t[s->Step()][1]);
            got += char('0' + s->Step());
        }
        EXPECT_EQ(got, want) << v;
    }
    // The text itself is not cut; limiting it to four digits happens in `show`.
    EXPECT_EQ(FourDigits::text(10234), "10234");
}
