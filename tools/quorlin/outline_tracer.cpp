/*
 * Runs the outline tracer, either from program-style arguments or on a picture already in memory.
 * Each path takes the picture's 8-bit rows, finds their outlines with FindOutlines and turns them
 * into ".plt" text with WritePltOutlines. That text goes to standard output or is streamed through
 * StreamThroughReplacement into the output file. Every failure comes back as a message string.
 */
#include "tools/quorlin/outline_tracer.h"

#include <cstdio>
#include <system_error>

#include "mapdata/dib.h"
#include "platform/numbers.h"
#include "platform/sys_error.h"
#include "platform/utf.h"
#include "platform/whole_file.h"
#include "tools/quorlin/grid_record.h"
#include "tools/quorlin/outline_finder.h"
#include "tools/quorlin/picture_files.h"
#include "tools/quorlin/plt_outlines.h"
#include "tools/quorlin/threshold_fill.h"

namespace quorlin {
namespace {

// "<file>: <reason>", the reason worded as the other converters word it
// (a pipe or device named as the output included).
std::string FileError(const std::string& file, const std::error_code& error) {
    // The system's text for the error number is converted to UTF-8 before being joined to the
    // name.
    return file + ": " + platform::ToUtf8(platform::SystemErrorText(error.value()));
}

std::string NameError(const std::string& input) {
    return platform::FormatC("Not a valid inputname %s", input.c_str());
}

// The name after its last folder separator must not be an extension alone.
bool ValidInputName(const std::string& input) {
    // Both '\\' and '/' count as separators. Example: "maps/.bmp" leaves ".bmp", which is refused
    // because its dot is first; "maps/" leaves an empty name, also refused; a name with no dot
    // passes.
    const auto slash = input.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    const auto dot = name.rfind('.');
    return !name.empty() && dot != 0;
}

// The outlines of the bitmap `input`; the message of a failure, or empty.
std::string ReadOutlines(const std::string& input, std::vector<PixelOutline>& outlines) {
    mapdata::CDib dib;
    if (!LoadBitmapQuietly(dib, input))
        return platform::FormatC("Could not read bitmap %s", input.c_str());
    PreparePalettePicture(dib);
    const IndexRows picture = RowsOf(dib);
    // RowsOf gives width 0 for other depths and for missing rows, so this one check covers both.
    if (picture.width == 0)
        return platform::FormatC("Not an 8-bit palette bitmap %s", input.c_str());
    outlines = FindOutlines(picture);
    return {};
}

}  // namespace

std::string TraceMain(const std::vector<std::string>& arguments) {
    // Fewer than four arguments report the name error with an empty name.
    if (arguments.size() < 4) return NameError("");
    const std::string& output = arguments[2];
    const std::string& input = arguments[3];
    // The case-insensitive check comes before the name check, so equal names get this message even
    // when the input name is also invalid.
    if (EqualIgnoringCase(input, output)) return "Input and output file may not be the same";
    if (!ValidInputName(input)) return NameError(input);
    std::vector<PixelOutline> outlines;
    // With no output name, the text is built whole in memory and flushed to standard output before
    // returning.
    if (output.empty()) {
        if (std::string error = ReadOutlines(input, outlines); !error.empty()) return error;
        const std::string text = WritePltOutlines(outlines);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return {};
    }
    // The output is opened before the bitmap is read, as its error comes first.
    std::string readError;
    const std::error_code error =
        platform::StreamThroughReplacement(output, [&](const platform::PieceSink& sink) {
            readError = ReadOutlines(input, outlines);
            // A read failure makes the callback return false, so nothing new is put in place of
            // the output.
            return readError.empty() && WritePltOutlines(outlines, sink);
        });
    // The bitmap's message takes precedence over any stream error.
    if (!readError.empty()) return readError;
    if (error) return FileError(output, error);
    return {};
}

std::string TracePicture(const mapdata::CDib& picture, const std::string& output) {
    const IndexRows rows = RowsOf(picture);
    // A picture of another depth is refused before the output is opened.
    if (rows.width == 0)
        return platform::FormatC("Not an 8-bit palette picture for %s", output.c_str());
    const std::error_code error =
        platform::StreamThroughReplacement(output, [&](const platform::PieceSink& sink) {
            return WritePltOutlines(FindOutlines(rows), sink);
        });
    if (error) return FileError(output, error);
    return {};
}

std::string TracePicture(const FramedIndices& picture, const std::string& output) {
    const std::error_code error =
        platform::StreamThroughReplacement(output, [&](const platform::PieceSink& sink) {
            return WritePltOutlines(FindOutlines(picture), sink);
        });
    if (error) return FileError(output, error);
    return {};
}

}  // namespace quorlin
