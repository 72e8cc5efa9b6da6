// Scene text for the skid-mark and camera tests: flat ground and a small four-wheeled car
// (rigid body, box collider, four wheel colliders named FL, FR, RL, RR) at the origin facing
// +z. With a near-zero sideways stiffness the tyres barely hold sideways, so a sideways
// velocity given to the body stays, and the wheels report it as their sideways slip.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/SceneJson.h"

namespace test::skid {

using Json = nlohmann::json;
using scene::comp;
using scene::ground;
using scene::obj;

struct CarOptions {
    float sidewaysStiffness = 0.0001f;
    Json wheelComponents = Json::array();  // added to every wheel
    Json frontLeftComponents = Json::array();  // added to FL only
    Json bodyComponents = Json::array();   // added to the car's root
};

inline Json wheel(const std::string& name, float x, float z, const CarOptions& o) {
    Json comps = Json::array({comp("WheelCollider",
                                   {{"radius", 0.35},
                                    {"mass", 20},
                                    {"suspensionDistance", 0.3},
                                    {"suspensionSpring", {{"spring", 35000}, {"damper", 4500}, {"targetPosition", 0.5}}},
                                    {"forwardFriction",
                                     {{"extremumSlip", 0.4}, {"extremumValue", 6000}, {"asymptoteSlip", 0.8},
                                      {"asymptoteValue", 4000}, {"stiffness", 1}}},
                                    {"sidewaysFriction",
                                     {{"extremumSlip", 0.3}, {"extremumValue", 6000}, {"asymptoteSlip", 0.8},
                                      {"asymptoteValue", 5000}, {"stiffness", o.sidewaysStiffness}}},
                                    {"wheelDampingRate", 0.25}})});
    for (auto& c : o.wheelComponents) comps.push_back(c);
    if (name == "FL")
        for (auto& c : o.frontLeftComponents) comps.push_back(c);
    return obj(name, {x, 0, z}, comps);
}

inline Json car(const CarOptions& o = {}) {
    Json comps = Json::array({comp("Rigidbody", {{"mass", 1500}, {"angularDrag", 0.05}}),
                              comp("BoxCollider", {{"center", {0, 0.45, 0}}, {"size", {1.8, 0.7, 4}}})});
    for (auto& c : o.bodyComponents) comps.push_back(c);
    return obj("Car", {0, 0.5, 0}, comps,
               Json::array({wheel("FL", -0.8f, 1.3f, o), wheel("FR", 0.8f, 1.3f, o), wheel("RL", -0.8f, -1.3f, o),
                            wheel("RR", 0.8f, -1.3f, o)}));
}

inline std::string scene(std::vector<Json> objects) { return Json{{"name", "skid test"}, {"objects", objects}}.dump(); }

}  // namespace test::skid
