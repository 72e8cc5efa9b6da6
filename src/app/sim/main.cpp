// convoy-sim entry point: parses the command line and runs the simulation.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "app/sim/Bench.h"
#include "app/sim/ComponentReference.h"
#include "app/sim/Sim.h"
#include "platform/core/SceneSchema.h"

// After parsing, the modes are tried in a fixed order: bench, schema, component reference, and
// otherwise sim::run, which gets the remaining modes (check, serve, object list, replay) as fields
// of the options. The first three do not exclude each other here, so with both --bench and
// --schema given only the bench runs.
int main(int argc, char** argv) {
    // CLI11 keeps references to these fields and writes them during the parse, so the object has
    // to outlive it; what the fields hold before the parse are the defaults.
    sim::Options o;
    CLI::App app{
        "convoy-sim: the convoy engine and scenes, headless, at a fixed frame delta.\n"
        "Runs a build's scene with an input timeline and writes a JSON-lines trace.\n"
        "Exit status: 0 completed run, 2 bad arguments or input files, 1 internal failure.",
        "convoy-sim"};
    // This applies only to options added after it, so it stays ahead of the add_option calls; the
    // help then shows each variable's initial value as its default.
    app.option_defaults()->always_capture_default();
    app.footer(
        "References: an object path (/Levels/L3/Cube_Pick), tag:NAME or name:NAME (first active object),\n"
        "or a class name alone where a component is meant (Play_Level).\n\n"
        "Timeline: a JSON array of actions, each with \"at\" (unscaled seconds) and \"do\":\n"
        "  axis {name, value}   button {name, held}   key {key, held}   tilt {x, y, z}\n"
        "  touch {id, phase: began|moved|stationary|ended, x, y}   click {x, y}\n"
        "  press {object | binding}   call {object?, component, op, args}\n"
        "  move {object, position: [x, y, z] | to: reference}\n"
        "An action whose reference does not resolve at its time ends the run with status 2.\n\n"
        "Watch and value targets: /Obj:Class.field names that object's component, Class.field the first\n"
        "  component of the class in the scene (or, for --value, a class-level value); field[INDEX] is an\n"
        "  element of a list (past the end: not reported until it exists). A value is JSON in the scene-file\n"
        "  form; a reference reads as its object's path or null, a reference to a Text, Slider or Scrollbar\n"
        "  as its text, value or position.\n\n"
        "Trace: JSON lines with frame, t and kind: log {level, text}, scene {index, name}, build {name},\n"
        "  watch {target, active}, value {target, value}, state {timeScale, volume, pause}, pref {key, value},\n"
        "  sample {target, position}, quit, end {prefs}.\n"
        "Details: docs/convoy-sim.md");
    // The get_option calls for --timeline and --trace further down throw for a name that is not
    // registered yet, so the shared options have to be added before them.
    app::addCommonOptions(app, o);
    app.add_option("--dt", o.dt, "Frame delta in seconds")->check(app::finite(app::Bound::Positive));
    auto* sec = app.add_option("--seconds", o.seconds, "Run length in unscaled seconds (default 10)")
                    ->check(app::finite(app::Bound::NonNegative));
    auto* fr = app.add_option("--frames", o.frames, "Run length in frames")->check(app::finite(app::Bound::NonNegative, "frames"));
    // An exclusion works both ways in CLI11: --seconds 5 --frames 300 is refused by the parse in
    // either order, so the two run lengths cannot both be set.
    sec->excludes(fr);
    app.add_option("--screen", o.screen, "Screen size WxH in pixels");
    app::addTraceOptions(app, o);
    auto* check = app.add_flag("--check", o.check, "Validate every scene of the build and exit (non-zero on errors)");
    auto* serve = app.add_flag("--serve", o.serve,
                               "Step protocol for bots: read one JSON request a line on standard input ({\"step\": N, "
                               "\"do\": [actions]}, {\"reset\": true}, {\"quit\": true}) and answer one JSON line each "
                               "on standard output with the frames' trace events (docs/convoy-sim.md)");
    auto* listObjects = app.add_flag("--list-objects", o.listObjects,
                                     "Print the object paths of the build's scene --scene, one a line in scene order, "
                                     "inactive objects included, and exit");
    // Because of needs, --components without --list-objects is a parse error instead of being
    // silently ignored.
    app.add_flag("--components", o.listComponents, "With --list-objects: each path followed by its component classes, "
                                                    "one an indented line")
        ->needs(listObjects);
    // Here the steps come from standard input and the events go to standard output, so a fixed run
    // length, a timeline or a trace option would compete with the protocol.
    serve->excludes(check)->excludes(listObjects)->excludes(sec)->excludes(fr)->excludes(app.get_option("--timeline"))
        ->excludes(app.get_option("--trace"));
    listObjects->excludes(check)->excludes(sec)->excludes(fr)->excludes(app.get_option("--timeline"))
        ->excludes(app.get_option("--trace"));
    auto* replays = app.add_option("--replays", o.replays,
                                   "Keep each level run that is its level's best as a replay in DIR/BUILD/LEVEL.json, "
                                   "and show the stored best run's ghost in the next run (docs/replays.md); without it "
                                   "nothing is written");
    auto* replay = app.add_option("--replay", o.replay,
                                  "Play the replay FILE headless from its level's start and report the frame and time "
                                  "of its completion against the recorded ones (docs/replays.md)");
    // Unlike the two modes above, a replay does not exclude --trace, so the two can be combined.
    replay->excludes(replays)->excludes(serve)->excludes(check)->excludes(listObjects)->excludes(sec)->excludes(fr)
        ->excludes(app.get_option("--timeline"));
    app.add_flag("--quiet", o.quiet, "Do not copy log lines to stderr");
    std::string listClass;
    // The class name may be missing, so an empty listClass does not tell a bare --list-components
    // from an absent one; count() does, below.
    auto* list = app.add_option("--list-components", listClass,
                                "Print the component reference (fields with type, default and limits, operations, "
                                "moments) of every class, or of CLASS, and exit")
                     ->expected(0, 1)
                     ->default_str("");
    bool schema = false;
    app.add_flag("--schema", schema, "Print the JSON Schema of scene and template files (every class's fields with their "
                                     "types, limits and defaults) and exit");
    std::vector<std::string> benchBuilds;
    // The -1 lifts the upper limit on values: --bench A B gives two names.
    auto* bench = app.add_option("--bench", benchBuilds,
                                 "Run every level of the named builds (all game builds when none is named) under the "
                                 "autopilot at --dt, each until its end window opens, and print the simulated seconds, "
                                 "the CPU seconds and their ratio per level, then exit")
                      ->expected(0, -1)
                      ->default_str("");
    // A set status ends the program here; the counts and variables read below hold the user's
    // choices only after the parse.
    if (auto status = app::parse(app, argc, argv)) return *status;
    // Only the build names, frame delta, seed and asset folder are handed to the bench; the other
    // fields of the options are not passed on.
    if (bench->count() > 0) {
        sim::BenchOptions b;
        for (auto& name : benchBuilds)
            if (!name.empty()) b.builds.push_back(name);  // a bare --bench gives one empty value
        b.dt = o.dt;
        b.seed = o.seed;
        b.assets = o.assets;
        // An exception from the bench ends with status 2, while one from sim::run below ends with
        // 1.
        try {
            return sim::runBench(b);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "convoy-sim: --bench: %s\n", e.what());
            return 2;
        }
    }
    if (schema) {
        // With printf a percent sign in the text would be read as a format; fputs adds no newline,
        // hence the appended one.
        std::fputs((eng::sceneSchema().dump(1) + "\n").c_str(), stdout);
        return 0;
    }
    if (list->count() > 0) {
        // An empty name becomes nullopt, which asks for every class, while "Play_Level" asks for
        // that one alone. An empty result means that the class is unknown.
        auto text = sim::componentReference(listClass.empty() ? std::nullopt : std::optional<std::string>(listClass));
        if (!text) {
            std::fprintf(stderr, "convoy-sim: unknown component class \"%s\"\n", listClass.c_str());
            return 2;
        }
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    try {
        return sim::run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "convoy-sim: internal error: %s\n", e.what());
        return 1;
    }
}
