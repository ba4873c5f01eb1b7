// The frame sprite: which cell it shows and how update() steps through the columns.

#include "ArtFixture.hpp"
#include "art/BitmapSquare.hpp"

using BitmapSquareTest = ArtTest;

// Column 0 shows only before the first update; the cycle itself runs over columns 1 to 11. On
// reaching column 11 the sprite shows that cell while `Step()` already reads 0, which is how a
// caller notices the end of a cycle.
TEST_F(BitmapSquareTest, UpdatesLoopOverColumnsOneToLastAndReportTheEndOfACycle) {
    FrameTable t = makeTable(12, 2);
    BitmapSquare s(t, 7, 9);
    EXPECT_EQ(s.x(), 7);
    EXPECT_EQ(s.y(), 9);
    EXPECT_EQ(s.StepLength, 12);
    EXPECT_EQ(s.picture(), t[0][0]);
    for (int i = 1; i <= 11; ++i) {
        s.update();
        EXPECT_EQ(s.picture(), t[i][0]) << "update " << i;
        EXPECT_EQ(s.Step(), i == 11 ? 0 : i);
    }
    s.update();
    EXPECT_EQ(s.picture(), t[1][0]);
    EXPECT_EQ(s.Step(), 1);
}

TEST_F(BitmapSquareTest, UpdateWithAFaceMovesToThatRowCutToAnInteger) {
    FrameTable t = makeTable(12, 4);
    BitmapSquare s(t);
    s.setStep(5);
    s.setFace(1);
    EXPECT_EQ(s.picture(), t[5][1]);
    s.update(3.0);
    EXPECT_EQ(s.picture(), t[6][3]);
    s.update(2.9);
    EXPECT_EQ(s.picture(), t[7][2]);
    EXPECT_EQ(s.Face(), 2);
}

TEST_F(BitmapSquareTest, StepKeepsTheRowAndFaceKeepsTheColumn) {
    FrameTable t = makeTable(4, 3);
    BitmapSquare s(t);
    s.setFace(2);
    EXPECT_EQ(s.picture(), t[0][2]);
    s.setStep(3);
    EXPECT_EQ(s.picture(), t[3][2]);
    s.setFace(1);
    EXPECT_EQ(s.picture(), t[3][1]);
}

// Either index may leave the table. The picture is then null, and a later valid step brings the
// cell back.
TEST_F(BitmapSquareTest, ACellOutsideTheTableShowsNothingAndDoesNotCrash) {
    FrameTable t = makeTable(1, 1);
    BitmapSquare s(t);
    s.update();  // a single column: column 1 does not exist
    EXPECT_EQ(s.picture(), nullptr);
    EXPECT_EQ(s.Step(), 0);
    s.setStep(0);
    EXPECT_EQ(s.picture(), t[0][0]);
    s.setFace(5);
    EXPECT_EQ(s.picture(), nullptr);
}
