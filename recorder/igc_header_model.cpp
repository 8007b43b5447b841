/*
 * Loads, checks and saves the header dialog's values in the "IGCHeaders" section. Load reads the
 * datum, FXA, pilot, glider fields and one value per kind, and writes each kind's long name back.
 * Check validates FXA and the security phrase. Accept writes the values back, fills the shared
 * header texts for an FAI logger, and returns one line per kind in kKinds order; a kind whose long
 * name is absent from the store gets "UNKNOWN".
 */
#include "recorder/igc_header_model.h"

#include <algorithm>
#include <optional>

#include "platform/settings_store.h"

namespace recorder {
namespace {

constexpr char kSection[] = "IGCHeaders";
constexpr std::size_t kPilotLength = 78;
constexpr std::size_t kTextLength = 30;

struct KindInfo {
    const char* valueName;  // the stored value
    const wchar_t* longName;
    const char* history;
};
// Index i matches HeaderKind's order. GPS is stored under "FTY"; SIT and SEC have no history
// section.
constexpr std::array<KindInfo, 6> kKinds{{
    {"FTY", L"", "IGCHeaders\\GPSTypes"},
    {"PRS", L"PRESSALTSENSOR", "IGCHeaders\\PRSTypes"},
    {"CID", L"COMPETITION ID", "IGCHeaders\\CompIDs"},
    {"CCL", L"COMPETITION CLASS", "IGCHeaders\\CompClasses"},
    {"SIT", L"COMPETITION SITE", ""},
    {"SEC", L"OO SECURITY PHRASE", ""},
}};

std::string LongNameKey(std::size_t kind) {
    // Kind PRS gives "PRSlong".
    return std::string(kHeaderKindCodes[kind]) + "long";
}

}  // namespace

std::string_view KindHistorySection(HeaderKind kind) {
    // Empty for SIT and SEC.
    return kKinds[static_cast<std::size_t>(kind)].history;
}

IgcHeaderModel IgcHeaderModel::Load(platform::SettingsStore& settings) {
    IgcHeaderModel model;
    model.datumIndex = static_cast<int>(settings.GetInt(kSection, "DTM", 0));
    if (model.datumIndex != 0) model.datumIndex = 0;  // one datum only
    model.fxa = static_cast<int>(settings.GetInt(kSection, "FXA", 10));
    model.pilot = settings.GetString(kSection, "PLT", std::wstring_view());
    model.gliderId = settings.GetString(kSection, "GID", std::wstring_view());
    model.gliderType = settings.GetString(kSection, "GTY", std::wstring_view());
    // Seeds the PRS history with "None" only when its first entry is missing.
    if (!settings.Get("IGCHeaders\\PRSTypes", "Entry0"))
        settings.WriteString("IGCHeaders\\PRSTypes", "Entry0", std::wstring_view(L"None"));
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const bool sec = i == static_cast<std::size_t>(HeaderKind::kSec);
        const bool prs = i == static_cast<std::size_t>(HeaderKind::kPrs);
        // The SEC phrase is never loaded from the store; PRS defaults to "None" and every other
        // kind to empty.
        model.kindValues[i] = sec ? std::wstring()
                                  : settings.GetString(kSection, kKinds[i].valueName,
                                                       std::wstring_view(prs ? L"None" : L""));
        // Rewritten on every Load; the GPS long name is empty, and KindHeaderLine does not use it.
        settings.WriteString(kSection, LongNameKey(i), std::wstring_view(kKinds[i].longName));
    }
    return model;
}

IgcHeaderModel::Problem IgcHeaderModel::Check() const {
    // Checked before the phrase, so only the first problem found is reported.
    if (fxa < kMinFxa || fxa > kMaxFxa) return Problem::kFxaRange;
    switch (CheckSecurityPhrase(phrase, confirmation)) {
        case PhraseCheck::kMismatch:
            return Problem::kPhraseMismatch;
        case PhraseCheck::kTooShort:
            return Problem::kPhraseTooShort;
        case PhraseCheck::kAccepted:
            break;
    }
    return Problem::kNone;
}

std::vector<std::wstring> IgcHeaderModel::Accept(platform::SettingsStore& settings,
                                                 int utcMilliseconds,
                                                 IgcHeaderTexts& headerTexts) const {
    settings.WriteSignedInt(kSection, "DTM", datumIndex);
    // Datum value and name are written as fixed values, whatever datumIndex holds.
    settings.WriteInt(kSection, "DTMval", 100);
    settings.WriteString(kSection, "DTMstr", std::wstring_view(L"WGS-84"));
    settings.WriteSignedInt(kSection, "FXA", fxa);
    settings.WriteString(kSection, "PLT", std::wstring_view(pilot));
    settings.WriteString(kSection, "GID", std::wstring_view(gliderId));
    settings.WriteString(kSection, "GTY", std::wstring_view(gliderType));

    // The store keeps the full texts; the shared texts are cut to 78 characters for the pilot and
    // 30 for the others.
    headerTexts[kIgcPilot].Set(std::wstring_view(pilot).substr(0, kPilotLength));
    headerTexts[kIgcGliderId].Set(std::wstring_view(gliderId).substr(0, kTextLength));
    headerTexts[kIgcGliderType].Set(std::wstring_view(gliderType).substr(0, kTextLength));

    std::vector<std::wstring> lines;
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const auto kind = static_cast<HeaderKind>(i);
        const std::wstring& value = kindValues[i];
        if (kind == HeaderKind::kSec) {
            // Built from the phrase, not from kindValues; an empty phrase still adds an empty
            // line.
            lines.push_back(SecurityLine(phrase, utcMilliseconds));
            continue;
        }
        const std::wstring_view cut = std::wstring_view(value).substr(0, kTextLength);
        if (kind == HeaderKind::kCid) headerTexts[kIgcCompetitionId].Set(cut);
        if (kind == HeaderKind::kCcl) headerTexts[kIgcCompetitionClass].Set(cut);
        if (kind == HeaderKind::kGps) headerTexts[kIgcFlightType].Set(cut);
        // An empty value leaves the stored one in place, so the next Load brings the old value
        // back.
        if (!value.empty())
            settings.WriteString(kSection, kKinds[i].valueName, std::wstring_view(value));
        std::optional<std::wstring> longName;
        // Get tests whether the key exists; when it does not, longName stays empty and the line
        // gets "UNKNOWN".
        if (settings.Get(kSection, LongNameKey(i)))
            longName = settings.GetString(kSection, LongNameKey(i), std::wstring_view());
        lines.push_back(KindHeaderLine(kind, value, longName));
    }
    return lines;
}

}  // namespace recorder
