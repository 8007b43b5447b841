#pragma once
// The glide computer's run-time state, owned together: what the terrain
// searches and the final glide leave for the map and the position page. The program owns one
// (fix::FixObjects) for as long as it runs and hands it to the fix thread's
// pass and to the windows that read it; a test owns its own.

#include "glide/final_glide.h"
#include "glide/glide_path.h"

namespace glide {

struct GlideState {
    GlidePathBoard paths;
    FinalGlideBoard finalGlide;
};

}  // namespace glide
