// The 45-byte binary frames: cutting them from the byte stream, and their
// values.
#include <bit>
#include <cmath>
#include <vector>

#include "gps/nmea_binary_frame.h"
#include "gps/nmea_frame_assembler.h"
#include "gps/tests/nmea_test_support.h"

namespace gps::testing {
namespace {

// The angle field of a float, written independently of the decoder: the
// IEEE bytes little-endian are b0..b3; the field puts the exponent first.
void PutAngle(BinaryFrame& frame, std::size_t offset, float value) {
    // The float's raw bits, split into little-endian bytes so that b3 holds the sign and the top
    // seven exponent bits, and the top bit of b2 holds the lowest exponent bit.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    // The first byte is the whole 8-bit exponent. For 1.0F (bits 0x3F800000), b3 = 0x3F and b2 =
    // 0x80, giving (0x3F << 1) | 1 = 0x7F.
    frame[offset] = static_cast<std::uint8_t>(((b[3] & 0x7F) << 1) | (b[2] >> 7));
    // The second byte carries the sign in its top bit and the seven high mantissa bits below it;
    // the remaining two mantissa bytes follow, most significant first.
    frame[offset + 1] = static_cast<std::uint8_t>((b[2] & 0x7F) | (b[3] & 0x80));
    frame[offset + 2] = b[1];
    frame[offset + 3] = b[0];
}

// Little-endian 16-bit field. Negative values go in as two's complement, so -10 becomes 0xF6,
// 0xFF.
void Put16(BinaryFrame& frame, std::size_t offset, int value) {
    frame[offset] = static_cast<std::uint8_t>(value & 0xFF);
    frame[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Writes the start bytes and the length 45, then stores the XOR of every other byte at index 3. It
// must run after all field writes, because any later change leaves a wrong checksum.
void Seal(BinaryFrame& frame) {
    frame[0] = '$';
    frame[1] = 'w';
    frame[2] = 45;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i != 3) sum ^= frame[i];
    }
    frame[3] = sum;
}

// A position frame (kind byte 0) with fixed instrument values. Angles are stored as radians times
// 4.
BinaryFrame PositionFrame(double latDegrees, double lonEastDegrees) {
    BinaryFrame frame{};
    frame[4] = 0;
    Put16(frame, 13, 1000);  // pressure altitude, m
    Put16(frame, 23, 15);    // average vario, 0.1 m/s
    Put16(frame, 25, -10);   // second vario
    Put16(frame, 27, 25);    // vario
    Put16(frame, 29, 1900);  // airspeed, 0.1 km/h
    // 1852 tenths is 185.2 km/h, which is 100 kt at 1.852 km/h per knot.
    Put16(frame, 31, 1852);  // ground speed, 0.1 km/h
    Put16(frame, 33, 2705);  // course, 0.1 degree
    PutAngle(frame, 35, static_cast<float>(Radians(latDegrees) * 4));
    PutAngle(frame, 39, static_cast<float>(Radians(lonEastDegrees) * 4));
    Seal(frame);
    return frame;
}

// At gives every test the same default UTC. The frames carry no time, so the fix time is taken
// from the environment.
class BinaryFrameTest : public NmeaTest {
  protected:
    void SetUp() override {
        NmeaTest::SetUp();
        settings.port.nmeaCode = 3;
        At(13, 47, 49, 600);
    }
    void At(int hour, int minute, int second, int milliseconds) {
        environment.utc.hour = static_cast<std::uint16_t>(hour);
        environment.utc.minute = static_cast<std::uint16_t>(minute);
        environment.utc.second = static_cast<std::uint16_t>(second);
        environment.utc.milliseconds = static_cast<std::uint16_t>(milliseconds);
    }
};

// Round trip through the test's own encoder, including zero and negative values. The fixed bytes
// below then check the layout without using PutAngle.
TEST_F(BinaryFrameTest, AnglesAreStoredExponentFirst) {
    for (const float value : {1.0F, -0.837F, 3.1415927F, 0.0F, -6.2831855F}) {
        BinaryFrame frame{};
        PutAngle(frame, 0, value);
        EXPECT_EQ(DecodeFrameAngle(frame.data()), value);
    }
    const std::uint8_t one[4] = {0x7F, 0x00, 0x00, 0x00};  // exponent 127, mantissa 0
    EXPECT_EQ(DecodeFrameAngle(one), 1.0F);
}

// Variation 2.0 turns the 270.5° true course into 268.5° magnetic. The density factor 0.9 scales
// true airspeed down to indicated airspeed.
TEST_F(BinaryFrameTest, PositionFrame) {
    environment.variation = 2.0;
    environment.densityFactor = 0.9;
    ASSERT_EQ(ParseBinaryFrame(input, PositionFrame(47.5, 12.25), settings), 1);
    EXPECT_NEAR(fix.latitude, Radians(47.5), 1e-6);
    EXPECT_NEAR(fix.longitude, -Radians(12.25), 1e-6);  // east is negative
    EXPECT_EQ(fix.latLetter, 'N');
    EXPECT_EQ(fix.lonLetter, 'E');
    EXPECT_DOUBLE_EQ(fix.latDegrees, 47);
    EXPECT_NEAR(fix.latMinutes, 30, 1e-3);
    EXPECT_DOUBLE_EQ(fix.lonDegrees, 12);
    EXPECT_NEAR(fix.lonMinutes, 15, 1e-3);
    EXPECT_EQ(fix.hours, 13);  // UTC
    EXPECT_EQ(fix.minutes, 47);
    EXPECT_FLOAT_EQ(fix.seconds, 49.6F);
    EXPECT_FLOAT_EQ(fix.pressureAltitude, 1000 * 3.2808F);
    EXPECT_EQ(fix.pressureSource, pressure_source::kInstrument);
    EXPECT_NEAR(fix.trueCourse, 270.5, 1e-4);
    EXPECT_NEAR(fix.magneticCourse, 268.5, 1e-4);
    EXPECT_FLOAT_EQ(fix.groundSpeed, 100.0F);
    EXPECT_FLOAT_EQ(fix.trueAirspeed, 190.0F / 1.852F);
    EXPECT_FLOAT_EQ(fix.indicatedAirspeed, 190.0F / 1.852F * 0.9F);
    EXPECT_FLOAT_EQ(fix.vario, 2.5F / 0.5145F);
    EXPECT_FLOAT_EQ(fix.secondVario, -1.0F / 0.5145F);
    EXPECT_FLOAT_EQ(fix.averageVario, 1.5F / 0.5145F);
    EXPECT_EQ(state.ggaAltitudeSeen, -1);
    EXPECT_EQ(state.instrumentKind, InstrumentKind::kBinaryFrame);
    EXPECT_EQ(fix.sourceMask, 0x1010U | 0x1201U);
    EXPECT_EQ(fix.valueMask, 0x11U | 0x70C6U);
}

// Each gap is measured from the last accepted frame, not the last one sent: 23:59:59.1 is 2.1 s
// after 23:59:57.0. The midnight wrap counts forward, so 00:00:01.1 is 2.0 s later and is still
// dropped.
TEST_F(BinaryFrameTest, RepeatedFramesAreDroppedAcrossMidnightToo) {
    struct Step {
        int hour, minute, second, ms;
        double lat;
        int parsed;
    };
    const Step steps[] = {
        {23, 59, 57, 0, 47.5, 1},   {23, 59, 58, 900, 47.6, 0},  // 1.9 s later
        {23, 59, 59, 100, 47.6, 1},                              // 2.1 s later, moved
        {0, 0, 1, 100, 47.6, 0},                                 // 2.0 s later, not moved
        {0, 0, 3, 0, 47.6, 1},                                   // 3.9 s later
        {0, 0, 4, 0, 47.7, 0},                                   // 1.0 s later
        {0, 0, 5, 100, 47.7, 1},                                 // 2.1 s later, moved
    };
    for (const Step& s : steps) {
        At(s.hour, s.minute, s.second, s.ms);
        EXPECT_EQ(ParseBinaryFrame(input, PositionFrame(s.lat, 12.25), settings), s.parsed)
            << s.hour << ":" << s.minute << ":" << s.second << "." << s.ms;
    }
}

// Kind byte 2 is a settings frame. The wind written as 270° comes out as 90°, and 370 tenths of
// km/h becomes 37 / 1.852 kt.
TEST_F(BinaryFrameTest, SettingsFrameGivesMacCreadyAndWind) {
    BinaryFrame frame{};
    frame[4] = 2;
    frame[13] = 4;
    Put16(frame, 19, 370);  // 37 km/h
    PutAngle(frame, 21, static_cast<float>(Radians(270) * 4));
    Seal(frame);
    ASSERT_EQ(ParseBinaryFrame(input, frame, settings), 1);
    EXPECT_FLOAT_EQ(fix.macCready, 4 / 0.5145F * 0.5F);
    EXPECT_NEAR(fix.instrumentWind.direction, 90, 1e-4);
    EXPECT_FLOAT_EQ(fix.instrumentWind.speed, 37 / 1.852F);
    EXPECT_EQ(fix.sourceMask, source_bit::kBinaryFrame | source_bit::kGpsAltitude);
    EXPECT_EQ(fix.valueMask, value_bit::kMacCready | value_bit::kInstrumentWind);
}

// Kind byte 1 is refused.
TEST_F(BinaryFrameTest, FramesThatCannotBeChangeNothing) {
    BinaryFrame other = PositionFrame(47.5, 12.25);
    other[4] = 1;
    EXPECT_EQ(ParseBinaryFrame(input, other, settings), 0);

    // Each bad latitude is resealed so that only its value is refused and not its checksum. 7.0 /
    // 4 = 1.75 rad, which is past π/2.
    for (const float angle : {std::nanf(""), INFINITY, 7.0F /* beyond the pole */}) {
        BinaryFrame frame = PositionFrame(47.5, 12.25);
        PutAngle(frame, 35, angle);
        Seal(frame);
        EXPECT_EQ(ParseBinaryFrame(input, frame, settings), 0);
    }
    // None of the refused frames stored anything.
    EXPECT_EQ(fix.valueMask, 0U);
    EXPECT_EQ(fix.latitude, 0.0);
}

// Collects every frame that a single Push hands to the callback.
std::vector<BinaryFrame> Assemble(BinaryFrameAssembler& assembler,
                                  const std::vector<std::uint8_t>& bytes) {
    std::vector<BinaryFrame> frames;
    assembler.Push(bytes, [&](const BinaryFrame& frame) { frames.push_back(frame); });
    return frames;
}

void Append(std::vector<std::uint8_t>& bytes, const BinaryFrame& frame) {
    bytes.insert(bytes.end(), frame.begin(), frame.end());
}

TEST_F(BinaryFrameTest, AssemblerCutsFramesFromTheStream) {
    const BinaryFrame a = PositionFrame(47.5, 12.25);
    const BinaryFrame b = PositionFrame(-33.9, -70.6);
    // A stray byte, then a '$' followed by "$w", whose third byte is the next frame's '$' rather
    // than 45. The assembler has to get past both before frame a, and past the lone '$' before
    // frame b.
    std::vector<std::uint8_t> bytes = {'x', '$', '$', 'w'};  // junk, a false start
    Append(bytes, a);
    bytes.push_back('$');
    Append(bytes, b);
    BinaryFrameAssembler assembler;
    const std::vector<BinaryFrame> frames = Assemble(assembler, bytes);
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);

    // Byte by byte gives the same.
    BinaryFrameAssembler single;
    // Push of one byte returns non-null only when that byte completes a frame.
    int count = 0;
    for (const std::uint8_t byte : bytes)
        count += single.Push(byte) != nullptr;
    EXPECT_EQ(count, 2);
}

TEST_F(BinaryFrameTest, AssemblerResynchronisesOnDollar) {
    const BinaryFrame good = PositionFrame(47.5, 12.25);

    // A length other than 45 is dropped at once.
    std::vector<std::uint8_t> bytes = {'$', 'w', 44};
    // The same assembler is reused below, so its state has to be clean after each dropped or
    // delivered frame.
    Append(bytes, good);
    BinaryFrameAssembler assembler;
    EXPECT_EQ(Assemble(assembler, bytes).size(), 1U);

    // A broken frame that hides the start of a good one: the search goes on
    // inside the dropped bytes.
    BinaryFrame broken = PositionFrame(10, 10);
    // Flipping every bit guarantees the stored sum differs from the computed one.
    broken[3] ^= 0xFF;
    // The first 20 bytes of the broken frame start a 45-byte read that swallows the head of the
    // good frame. Only a search for '$' inside the dropped bytes finds it again.
    std::vector<std::uint8_t> hidden(broken.begin(), broken.begin() + 20);
    Append(hidden, good);
    const std::vector<BinaryFrame> frames = Assemble(assembler, hidden);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0], good);

    // A frame with a wrong checksum is never handed on.
    std::vector<std::uint8_t> wrong(broken.begin(), broken.end());
    EXPECT_TRUE(Assemble(assembler, wrong).empty());
}

}  // namespace
}  // namespace gps::testing
