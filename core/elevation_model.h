#pragma once
// The terrain elevation as the navigation and glide code see it. The map
// module owns the real grid and installs it in the program's slot
// (ElevationModelSlot) when one is loaded; tests install a grid of their own
// in a slot of their own. No model installed means the terrain is unknown
// everywhere.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace core {

class ElevationModel {
  public:
    virtual ~ElevationModel() = default;

    // Elevation in feet at a position in radians (longitude positive west);
    // nothing outside the grid or on a cell without data. Safe from any
    // thread while the model is installed.
    virtual std::optional<float> GetElevationAt(double lonWest, double latitude) const = 0;

    // The distance between samples along a course or route, kilometres: the
    // smaller cell side times 0.8, but at least 0.3 km.
    virtual double SampleStepKm() const = 0;
};

// Where the installed model is kept: start-up owns the program's and hands
// it to the loader that installs the grid and to every reader. Safe from any
// thread; its lock is a leaf, taken after the task lock and never held
// while another is taken.
class ElevationModelSlot {
  public:
    // The installed model, or null. The shared pointer keeps a model alive
    // for a caller that is still using it while another is installed.
    std::shared_ptr<const ElevationModel> Current() const;
    // Installs `model`, loaded from the header file `source` (empty: none),
    // which is kept also when the model could not be loaded.
    void Set(std::shared_ptr<const ElevationModel> model, std::filesystem::path source = {});
    // The header file of the last load: the DEM dialog starts from it.
    std::filesystem::path Source() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const ElevationModel> model_;
    std::filesystem::path source_;
};

}  // namespace core
