/*
 * Builds the object sets handed to the main window and the map view from one fix path, so every
 * window works on the same board, mailbox, texts, glide state and the rest.
 */
#include "app/frame_objects.h"

namespace app {

frame::FrameObjects FrameObjectsOf(const fix::FixPath& fixes) {
    // The waypoint set is built once and used both on its own and inside the options set. The
    // options set also takes the mailbox's Qnh() at this call.
    const frame::WaypointObjects waypoints{fixes.board, fixes.nav, fixes.glide, fixes.terrain};
    return {.board = fixes.board,
            .mailbox = fixes.mailbox,
            .texts = fixes.texts,
            .glide = fixes.glide,
            .tasks = fixes.tasks,
            .log = fixes.log,
            .sounds = fixes.sounds,
            .terrain = fixes.terrain,
            .thread = fixes.thread,
            .waypoints = waypoints,
            .options = {fixes.board, fixes.glide, fixes.mailbox.Qnh(), waypoints},
            .position = {fixes.board, fixes.mailbox, fixes.texts, fixes.glide, fixes.pass,
                         fixes.nav.waypoints, fixes.sounds, fixes.terrain},
            .flightLog = {fixes.board, fixes.pipeline, fixes.texts, fixes.log, fixes.glide}};
}

// The same sources, given in the order MapViewObjects takes them.
map::MapViewObjects MapViewObjectsOf(const fix::FixPath& fixes) {
    return {fixes.board, fixes.mailbox, fixes.texts,  fixes.tasks,  fixes.glide,
            fixes.nav,   fixes.pass,    fixes.sounds, fixes.terrain};
}

}  // namespace app
