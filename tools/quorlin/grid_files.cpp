/*
 * Builds the text header that goes with an elevation grid, and streams a new grid's samples
 * through a PairReplacement holding the grid file and its header file. GridWriter gathers bytes
 * from Put, writes them to the first file on Flush, and on Commit writes the header text into the
 * second file at offset 0 before asking files_ to put both in place. The first failure is kept in
 * error_. After that, flushes discard their bytes and Commit returns that failure.
 */
#include "tools/quorlin/grid_files.h"

#include "platform/numbers.h"
#include "platform/whole_file.h"
#include "tools/quorlin/positioned_io.h"

namespace quorlin {

std::string GridHeaderText(const std::filesystem::path& gridPath, const ElevationGridHeader& g,
                           const HeaderValues& v) {
    const std::string name = gridPath.filename().string();
    // The title drops the extension only for "bin" in any case: "n40w100.BIN" gives "n40w100", but
    // "n40w100.dem" keeps the whole name.
    const std::string title =
        EqualIgnoringCase(FileExtension(gridPath), "bin") ? FileStem(gridPath) : name;
    std::string t;
    t += "file_title               =" + title + "\r\n";
    t += "data_type                = raster\r\n";
    t += "grid_cell_registration   = center\r\n";
    t += "map_projection           = Lat/Lon\r\n";
    t += platform::FormatC("left_map_x               =%.14lf\r\n", g.edges.west);
    t += platform::FormatC("right_map_x               =%.14lf\r\n", g.edges.east);
    t += platform::FormatC("upper_map_y              =%.14lf\r\n", g.edges.north);
    t += platform::FormatC("lower_map_y              =%.14lf\r\n", g.edges.south);
    t += platform::FormatC("number_of_rows           =%d\r\n", static_cast<int>(g.rows));
    t += platform::FormatC("number_of_columns        =%d\r\n", static_cast<int>(g.columns));
    t += platform::FormatC("elev_m_min               =%d\r\n", v.lowest);
    t += platform::FormatC("elev_m_max               =%d\r\n", v.highest);
    t += platform::FormatC("elev_m_missing_flag      =%d\r\n", v.missing);
    t += "data_byte_order          = little_endian";
    return t;
}

std::filesystem::path HeaderPathOf(const std::filesystem::path& gridPath) {
    return ReplaceExtension(gridPath, "hdr");
}

std::error_code WriteGridHeader(const std::filesystem::path& gridPath,
                                const ElevationGridHeader& grid, const HeaderValues& values) {
    return platform::ReplaceWholeFile(HeaderPathOf(gridPath),
                                      GridHeaderText(gridPath, grid, values));
}

GridWriter::GridWriter(const std::filesystem::path& path)
    : path_(path), files_(path, HeaderPathOf(path)) {
    // Put grows the buffer two bytes at a time and flushes as soon as it reaches kFlushBytes, so
    // this capacity is never exceeded and appending does not reallocate.
    buffer_.reserve(kFlushBytes + 2);
}

bool GridWriter::Flush() {
    // Only the first failure is recorded; once error_ is set, the buffered bytes are cleared
    // without being written.
    if (!error_) error_ = Opened() ? platform::WriteAll(files_.FirstFd(), buffer_) : files_.Error();
    buffer_.clear();
    return !error_;
}

std::error_code GridWriter::Commit(const ElevationGridHeader& grid, const HeaderValues& values) {
    if (!Flush()) return error_;
    const std::string header = GridHeaderText(path_, grid, values);
    // A failed header write takes the system's last error and keeps it in error_, so Error reports
    // it afterwards too.
    if (!WriteAt(files_.SecondFd(), header.data(), header.size(), 0)) return error_ = LastIoError();
    return error_ = files_.Commit();
}

std::error_code ReadFile(const std::filesystem::path& path, std::string& bytes) {
    return platform::ReadWholeFile(path, bytes, static_cast<std::size_t>(kMaxReadBytes));
}

}  // namespace quorlin
