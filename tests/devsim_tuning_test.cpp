// The simulated stick, range recording and device-wide setting answers, as
// the program's own query routines see them.
#include <gtest/gtest.h>

#include "common/func.h"
#include "support/tuning_rig.h"

using namespace tuning;

namespace {

class DevsimTuning : public TuningTest {
protected:
    // Both helpers send the command to kPort through the program's own query routines and run the
    // task to its end; text() also trims the reply.
    static int query(const QString &command) { return testenv::run(paramUpdate(PortHandle(kPort), command)); }
    static QString text(const QString &command)
    {
        return testenv::run(paramUpdateStr(PortHandle(kPort), command)).trimmed();
    }
};

TEST_F(DevsimTuning, StickReadingsFollowTheirListsWithSilentPasses)
{
    // x follows its list, with null as a silent entry, while y is a single value.
    load(devicePort("tavrik-gallix", QJsonObject{{"stick", QJsonObject{{"x", QJsonArray{500, QJsonValue::Null, 520}},
                                                                         {"y", 700}}}}));
    EXPECT_EQ(query("xSTK;"), 500);
    EXPECT_EQ(query("ySTK;"), 700);
    // The program's routine turns a silent reply into 65535.
    EXPECT_EQ(query("xSTK;"), 65535); // the silent pass
    EXPECT_EQ(query("xSTK;"), 520);
    EXPECT_EQ(query("xSTK;"), 520);   // the last repeats
    // y, given as one number, gives the same answer each time.
    EXPECT_EQ(query("ySTK;"), 700);
}

TEST_F(DevsimTuning, RangeRecordingAndSettingSlots)
{
    load(devicePort("tavrik-quimbel", QJsonObject{{"stick", QJsonObject{{"recorded", "200,40,210,30"}}},
                                                  {"cells", QJsonObject{{"0005", 60}, {"0010", 25}}}}));
    // Before any recording, all four values read as 255.
    EXPECT_EQ(text("calibRead;"), "255,255,255,255");
    EXPECT_EQ(text("calibStart;"), "calibStart");
    // Stopping returns the configured recording, which calibRead then repeats until calibClear.
    EXPECT_EQ(text("calibStop;"), "200,40,210,30");
    EXPECT_EQ(text("calibRead;"), "200,40,210,30");
    EXPECT_EQ(text("calibClear;"), "calibClear");
    EXPECT_EQ(text("calibRead;"), "255,255,255,255");

    EXPECT_EQ(query("valCheck5;"), 60);
    EXPECT_EQ(query("valCheck10;"), 25);
    EXPECT_EQ(query("valCheck8;"), 65535); // never written
    // "000833;" sets slot 8 to 33, using a four-digit address.
    ASSERT_TRUE(testenv::run(SerialWriteCheck(0, kPort, "000833;")));
    EXPECT_EQ(query("valCheck8;"), 33);

    // Stick and channel cells at both widths.
    ASSERT_TRUE(testenv::run(SerialWrite(kPort, "00030071;")));
    ASSERT_TRUE(testenv::run(SerialWrite(kPort, "058020;")));
    EXPECT_EQ(sim().cell(kPort, "0003"), 71);
    EXPECT_EQ(sim().cell(kPort, "0580"), 20);
    // corvel uses three-digit addresses, so "904071;" sets cell 904 to 71.
    load(devicePort("tavrik-corvel"));
    ASSERT_TRUE(testenv::run(SerialWrite(kPort, "904071;")));
    EXPECT_EQ(sim().cell(kPort, "904"), 71);
}

} // namespace
