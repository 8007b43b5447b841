/*
 * Writes a map's element lists as a binary file and reads such a file back into a read context.
 * The writer puts the signature line, the header text as bytes, each list's records and an end
 * word, in that order. The reader takes the bytes after dataStart into memory in one go, then
 * reads word by word: each known kind becomes an element, which gets its zone number and goes to
 * the list RouteOf picks. Zone pairs are tracked across records, so context.AfterElements waits
 * while an element's partner may still follow.
 */
#include "mapdata/binary_map.h"

#include <new>
#include <vector>

#include "mapdata/binary_map_records.h"
#include "platform/whole_file.h"

namespace mapdata {
namespace {

// One byte per UTF-16 unit of the header: its low byte.
std::string HeaderBytes(std::wstring_view header) {
    // The header is cut to kHeaderTextLimit wide characters before conversion; a character above
    // 0xFFFF becomes two bytes, the low bytes of its surrogate pair, e.g. 0x1F600 gives 0xD83D and
    // 0xDE00, so 0x3D then 0x00.
    std::string out;
    for (const wchar_t c : header.substr(0, kHeaderTextLimit)) {
        const auto cp = static_cast<char32_t>(c);
        if (cp > 0xFFFF) {
            out += static_cast<char>((0xD800 + ((cp - 0x10000) >> 10)) & 0xFF);
            out += static_cast<char>((0xDC00 + ((cp - 0x10000) & 0x3FF)) & 0xFF);
        } else {
            out += static_cast<char>(cp & 0xFF);
        }
    }
    return out + "\r\n";
}

TargetList RouteOf(const CMapElement& e) {
    // The checks run in order: a circle or poly with nonzero flags goes to the zones even when it
    // also carries a type27Mark.
    const bool zoneKind = e.Kind() == ElementKind::kCircle || e.Kind() == ElementKind::kPoly;
    if (zoneKind && e.flags != 0) return TargetList::kZones;
    if (e.type27Mark != 0) return TargetList::kSymbols27;
    if (e.Kind() == ElementKind::kPoly && static_cast<const CMapPolyElement&>(e).type == 17) {
        return TargetList::kSymbols17;
    }
    return TargetList::kGeneral;
}

std::unique_ptr<CMapElement> ReadRecord(BinaryReader& in, std::uint32_t kind, int version) {
    switch (kind) {
        case static_cast<std::uint32_t>(ElementKind::kText):
            return ReadTextRecord(in, version);
        case static_cast<std::uint32_t>(ElementKind::kCircle):
            return ReadCircleRecord(in, version);
        case static_cast<std::uint32_t>(ElementKind::kPoly):
            return ReadPolyRecord(in, version);
        default:
            return nullptr;
    }
}

bool IsElementKind(std::uint32_t kind) { return kind == 1 || kind == 2 || kind == 4; }

// The records' bytes, read whole: kNone when the file has none to give.
enum class RecordBytes { kRead, kNone, kNoMemory };

RecordBytes ReadRecordBytes(CMapFile& mapFile, std::vector<unsigned char>& bytes) {
    const auto length = mapFile.GetLength();
    // An unknown length, or one short of dataStart, reads as no records; the caller then succeeds
    // with recordsEnd left at 0.
    if (!length || *length < mapFile.dataStart) return RecordBytes::kNone;
    try {
        bytes.resize(static_cast<std::size_t>(*length - mapFile.dataStart));
    } catch (const std::bad_alloc&) {
        return RecordBytes::kNoMemory;
    }
    if (!mapFile.SetPosition(mapFile.dataStart)) return RecordBytes::kNone;
    // A short read trims the buffer to what was actually read, so the reader sees only real bytes.
    bytes.resize(mapFile.ReadBytes(bytes.data(), bytes.size()));
    return RecordBytes::kRead;
}

// A source zone and its enlarged copy follow each other with the same
// serial; they are numbered afresh for this load.
class ZonePairing {
  public:
    // Example with the counter at 0 and serials 7, 7, 9: the first is held, the second pairs with
    // it and both get 0, the third sees a different nonzero serial, so the counter goes to 1 and
    // the third is held. An element that is never paired keeps the serial it was read with.
    void Number(CMapElement& element, std::int32_t& zoneCounter) {
        const std::int32_t serial = element.zoneSerial;
        bool paired = false;
        if (previousSerial_ != 0 && serial == previousSerial_ && previous_ != nullptr) {
            previous_->zoneSerial = zoneCounter;
            element.zoneSerial = zoneCounter;
            paired = true;
        } else if (previousSerial_ != 0) {
            ++zoneCounter;
        }
        previousSerial_ = serial;
        // previous_ points at the heap element, which moving its unique_ptr into the context does
        // not relocate; MaySplice keeps AfterElements from running while one is held.
        previous_ = paired ? nullptr : &element;
    }
    // Never splice away an element whose partner may still follow.
    bool MaySplice() const { return previous_ == nullptr || previousSerial_ == 0; }

  private:
    CMapElement* previous_ = nullptr;
    std::int32_t previousSerial_ = 0;
};

}  // namespace

std::string BuildBinaryMap(const BinaryMapLists& lists, std::wstring_view headerText) {
    BinaryWriter out;
    const std::string signature = BinarySignatureLine(kBinaryMapVersion);
    const std::string header = HeaderBytes(headerText);
    out.Bytes({reinterpret_cast<const unsigned char*>(signature.data()), signature.size()});
    out.Bytes({reinterpret_cast<const unsigned char*>(header.data()), header.size()});
    // The first three lists are written with 0 as the last argument and symbols27 with 1, after
    // them, so the reader's RouteOf sends each element back to the list it came from.
    for (const ElementList* list : {&lists.general, &lists.zones, &lists.symbols17}) {
        for (const auto& element : *list) WriteElementRecord(out, *element, 0);
    }
    for (const auto& element : lists.symbols27) WriteElementRecord(out, *element, 1);
    out.Word(kBinaryEndMarker);
    return out.Data();
}

bool WriteBinaryMap(const BinaryMapLists& lists, std::wstring_view headerText,
                    const std::filesystem::path& path) {
    // ReplaceWholeFile's result is negated: this reports success when that call returns a false or
    // zero value.
    return !platform::ReplaceWholeFile(path, BuildBinaryMap(lists, headerText));
}

bool ReadBinaryMap(MapReadContext& context, CMapFile& mapFile) {
    // Reset first, so any return before an end is found, including a stop request or an error,
    // leaves recordsEnd at 0.
    mapFile.recordsEnd = 0;
    const int version = mapFile.Version();
    if (version > kBinaryMapVersion) {
        context.error = MapReadError::kVersionTooNew;
        return false;
    }
    std::vector<unsigned char> bytes;
    switch (ReadRecordBytes(mapFile, bytes)) {
        case RecordBytes::kRead:
            break;
        case RecordBytes::kNone:
            return true;
        case RecordBytes::kNoMemory:
            context.error = MapReadError::kNoMemory;
            return false;
    }

    BinaryReader in(bytes);
    ZonePairing zones;
    while (!context.StopRequested()) {
        std::uint32_t kind = 0;
        if (!in.Word(kind)) {
            // The bytes ran out without an end word: the records are taken to end where reading
            // stopped, dataStart plus the bytes consumed.
            mapFile.recordsEnd = mapFile.dataStart + in.Offset();
            return true;
        }
        if (kind == kBinaryEndMarker) {
            // The 4 takes the end word back off, so recordsEnd points at the marker itself; e.g.
            // dataStart 100 and an offset of 40 after reading it give 136.
            mapFile.recordsEnd = mapFile.dataStart + in.Offset() - 4;
            return true;
        }
        if (!IsElementKind(kind)) continue;  // records carry no length: read on word by word
        std::unique_ptr<CMapElement> element = ReadRecord(in, kind, version);
        // A kind IsElementKind accepts but ReadRecord gives no element for is reported as damage
        // and ends the read.
        if (!element) {
            context.error = MapReadError::kDamaged;
            return false;
        }
        zones.Number(*element, context.zoneCounter);
        const TargetList target = RouteOf(*element);
        try {
            context.Add(target, std::move(element));
        } catch (const std::bad_alloc&) {
            context.error = MapReadError::kNoMemory;
            return false;
        }
        // AfterElements runs only once no element is waiting for its zone partner; a lone element
        // with a nonzero serial holds it back until the next record.
        if (zones.MaySplice()) context.AfterElements();
    }
    return true;
}

}  // namespace mapdata
