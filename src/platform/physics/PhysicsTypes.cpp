#include "platform/physics/PhysicsTypes.h"

#include <utility>
#include <vector>

namespace eng {

// Slip is taken by magnitude. With the default curve, 0.2 lies on the arc and gives 0.75, 0.6 lies
// halfway down the step and also gives 0.75, and anything from 0.8 up gives 0.5.
float WheelFrictionCurve::evaluate(float x) const {
    if (x < 0) x = -x;
    if (extremumSlip <= 0 || x >= extremumSlip) {
        // An asymptote that does not lie beyond the extremum leaves no room for a step, so the
        // curve drops straight to its end value. This also keeps the divisor below positive.
        if (x >= asymptoteSlip || asymptoteSlip <= extremumSlip) return x >= extremumSlip ? asymptoteValue : extremumValue;
        float u = (x - extremumSlip) / (asymptoteSlip - extremumSlip);
        // The cubic has zero slope at u = 0 and u = 1, so it joins the top of the arc and the
        // level part without a kink.
        return extremumValue + (asymptoteValue - extremumValue) * (3 * u * u - 2 * u * u * u);
    }
    float t = x / extremumSlip;
    return extremumValue * (2 * t - t * t);
}

namespace {

// Combined names map to the union of their flags: FreezePosition is 2 | 4 | 8 = 14.
const std::pair<const char*, std::uint8_t> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

bool constraintBits(const Json& v, std::uint8_t& out, FieldLoadContext& ctx) {
    if (v.is_number_integer()) {
        long long n = v.get<long long>();
        // Bit 0 belongs to no flag, so odd numbers are refused along with negatives and anything
        // above 126.
        if (n < 0 || n > RigidbodyConstraints::FreezeAll || (n & 1)) {
            ctx.error("constraint bits must lie within FreezeAll (126)");
            return false;
        }
        out = static_cast<std::uint8_t>(n);
        return true;
    }
    if (v.is_string()) {
        for (auto& [name, bits] : kConstraintNames)
            if (v.get<std::string>() == name) {
                out = bits;
                return true;
            }
    }
    ctx.error("expected a constraint name (FreezePositionX ... FreezeAll), a list of them, or their bits");
    return false;
}

// Reads an object of named float members; unknown names are errors.
bool loadFloatMembers(const Json& v, const std::vector<std::pair<const char*, float*>>& members, FieldLoadContext& ctx,
                      const char* what) {
    if (!v.is_object()) {
        ctx.error(std::string("expected an object with the members of a ") + what);
        return false;
    }
    std::vector<float> values;
    // Starts from the current values, so members the object does not name keep them.
    for (auto& m : members) values.push_back(*m.second);
    for (auto it = v.begin(); it != v.end(); ++it) {
        // A "comment" key is allowed as a note and ignored.
        if (it.key() == "comment") continue;
        bool known = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (it.key() != members[i].first) continue;
            known = true;
            double d;
            if (!detail::loadNumber(it.value(), d, ctx, "a number")) return false;
            values[i] = static_cast<float>(d);
        }
        if (!known) {
            std::string names;
            for (auto& m : members) names += (names.empty() ? "" : ", ") + std::string(m.first);
            ctx.error("unknown member \"" + it.key() + "\" of a " + what + " (" + names + ")");
            return false;
        }
    }
    // Reached only when each key was known and each number loaded; an error halfway through writes
    // nothing.
    for (std::size_t i = 0; i < members.size(); ++i) *members[i].second = values[i];
    return true;
}

}  // namespace

bool FieldCodec<RigidbodyConstraints>::load(RigidbodyConstraints& out, const Json& v, FieldLoadContext& ctx) {
    std::uint8_t bits = 0;
    if (v.is_array()) {
        for (auto& e : v) {
            std::uint8_t one;
            if (!constraintBits(e, one, ctx)) return false;
            // List entries add up: FreezePositionX and FreezeRotationY give 2 | 32 = 34. An empty
            // list means no constraints.
            bits |= one;
        }
    } else if (!constraintBits(v, bits, ctx)) {
        return false;
    }
    out.bits = bits;
    return true;
}

Json FieldCodec<RigidbodyConstraints>::schema() {
    Json names = Json::array();
    for (auto& [name, bits] : kConstraintNames) names.push_back(name);
    Json one = {{"anyOf", Json::array({Json{{"enum", names}}, Json{{"type", "integer"}, {"minimum", 0}, {"maximum", 126}, {"multipleOf", 2}}})}};
    return {{"anyOf", Json::array({one, Json{{"type", "array"}, {"items", one}}})}};
}

namespace {
Json floatMembersSchema(std::initializer_list<const char*> names) {
    Json props = Json::object();
    for (const char* n : names) props[n] = {{"type", "number"}};
    props["comment"] = Json::object();
    return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}
}  // namespace

Json FieldCodec<JointSpring>::schema() { return floatMembersSchema({"spring", "damper", "targetPosition"}); }

Json FieldCodec<WheelFrictionCurve>::schema() {
    return floatMembersSchema({"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"});
}

bool FieldCodec<JointSpring>::load(JointSpring& out, const Json& v, FieldLoadContext& ctx) {
    JointSpring s = out;
    if (!loadFloatMembers(v, {{"spring", &s.spring}, {"damper", &s.damper}, {"targetPosition", &s.targetPosition}}, ctx,
                          "spring"))
        return false;
    out = s;
    return true;
}

bool FieldCodec<WheelFrictionCurve>::load(WheelFrictionCurve& out, const Json& v, FieldLoadContext& ctx) {
    WheelFrictionCurve c = out;
    if (!loadFloatMembers(v,
                          {{"extremumSlip", &c.extremumSlip},
                           {"extremumValue", &c.extremumValue},
                           {"asymptoteSlip", &c.asymptoteSlip},
                           {"asymptoteValue", &c.asymptoteValue},
                           {"stiffness", &c.stiffness}},
                          ctx, "friction curve"))
        return false;
    out = c;
    return true;
}

}  // namespace eng
