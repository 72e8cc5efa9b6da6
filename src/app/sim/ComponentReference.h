// ComponentReference: the component classes of the registry as a Markdown reference: fields
// with type, default and limits, rules, operations, routines, class-level values and the
// moments of the frame a class uses. convoy-sim --list-components prints it, and
// tools/gen_components_doc.py writes docs/components.md from that.
#pragma once

#include <optional>
#include <string>

namespace sim {

// Every class (sorted by name), or the one named; nothing when no class has that name.
std::optional<std::string> componentReference(const std::optional<std::string>& className);

}  // namespace sim
