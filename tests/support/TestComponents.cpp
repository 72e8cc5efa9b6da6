/*
 * Supplies components that the engine's tests can load from scene text, call by name and observe.
 * Recorder sends its callbacks through note into one journal, so the order of moments across
 * several objects can be read from a single list. The registrations tie names to members, which
 * makes fields, operations and class values reachable as strings.
 */
#include "support/TestComponents.h"

#include "platform/core/Registry.h"

namespace test {

std::vector<std::string>& journal() {
    // Lives as long as the process, so entries from one test remain for the next unless cleared.
    static std::vector<std::string> j;
    return j;
}

// Uses the label as it is at that moment, so a later change affects just later entries.
void Recorder::note(const char* moment) { journal().push_back(label + ":" + moment); }
void Recorder::ping() { note("ping"); }

int Holder::staticCount = 0;
bool Holder::staticFlag = false;

}  // namespace test

using test::Gauges;
using test::Holder;
using test::Recorder;
using test::TestMode;

// These numbers repeat those of TestMode and must be kept in step with it.
CONVOY_REGISTER_ENUM(TestMode, {{"Off", 0}, {"Slow", 1}, {"Fast", 2}});

CONVOY_REGISTER(Recorder) {
    c.field("label", &Recorder::label);
    c.op("ping", &Recorder::ping);
}

CONVOY_REGISTER(Holder) {
    c.field("flag", &Holder::flag);
    c.field("count", &Holder::count);
    c.field("speed", &Holder::speed);
    c.field("label", &Holder::label);
    c.field("offset", &Holder::offset);
    c.field("tint", &Holder::tint);
    c.field("area", &Holder::area);
    c.field("mode", &Holder::mode);
    c.field("numbers", &Holder::numbers);
    c.field("target", &Holder::target);
    c.field("targets", &Holder::targets);
    c.field("place", &Holder::place);
    c.field("recorder", &Holder::recorder);
    c.field("prefab", &Holder::prefab);
    c.field("picture", &Holder::picture);
    c.field("clip", &Holder::clip);
    c.field("onClick", &Holder::onClick);
    c.op("ping", &Holder::ping);
    c.op("add", &Holder::add);
    c.op("setLabel", &Holder::setLabel);
    c.op("scale", &Holder::scale);
    // Registering the statics lets resetClassValues put them back between tests.
    c.classValue("staticCount", &Holder::staticCount);
    c.classValue("staticFlag", &Holder::staticFlag);
}

CONVOY_REGISTER(Gauges) {
    c.field("caption", &Gauges::caption);
    c.field("bar", &Gauges::bar);
    c.field("scroll", &Gauges::scroll);
    c.field("captions", &Gauges::captions);
    c.field("bars", &Gauges::bars);
}
