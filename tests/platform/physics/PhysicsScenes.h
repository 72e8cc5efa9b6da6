// Scene text for the physics tests: a ground, a four-wheeled car, boxes and triggers, written
// as scene files so that every test also goes through the loader.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/SceneJson.h"

namespace test::physics {

using Json = nlohmann::json;
using scene::comp;
using scene::ground;
using scene::obj;

struct CarOptions {
    float mass = 1500;
    float rearSidewaysStiffness = 1;
    float y = 0.5f;
};

inline Json wheel(const std::string& name, float x, float z, float sidewaysStiffness) {
    return obj(name, {x, 0, z},
               Json::array({comp("WheelCollider",
                                 {{"radius", 0.35},
                                  {"mass", 20},
                                  {"suspensionDistance", 0.3},
                                  {"suspensionSpring", {{"spring", 35000}, {"damper", 4500}, {"targetPosition", 0.5}}},
                                  {"forwardFriction",
                                   {{"extremumSlip", 0.4}, {"extremumValue", 6000}, {"asymptoteSlip", 0.8},
                                    {"asymptoteValue", 4000}, {"stiffness", 1}}},
                                  {"sidewaysFriction",
                                   {{"extremumSlip", 0.3}, {"extremumValue", 6000}, {"asymptoteSlip", 0.8},
                                    {"asymptoteValue", 5000}, {"stiffness", sidewaysStiffness}}},
                                  {"wheelDampingRate", 0.25}})}));
}

// A car at the origin facing +z: body box, wheels FL, FR (front) and RL, RR (rear).
inline Json car(const CarOptions& o = {}) {
    return obj("Car", {0, o.y, 0},
               Json::array({comp("Rigidbody", {{"mass", o.mass}, {"angularDrag", 0.05}}),
                            comp("BoxCollider", {{"center", {0, 0.45, 0}}, {"size", {1.8, 0.7, 4}}})}),
               Json::array({wheel("FL", -0.8f, 1.3f, 1), wheel("FR", 0.8f, 1.3f, 1),
                            wheel("RL", -0.8f, -1.3f, o.rearSidewaysStiffness),
                            wheel("RR", 0.8f, -1.3f, o.rearSidewaysStiffness)}));
}

inline std::string scene(std::vector<Json> objects) {
    return Json{{"name", "physics test"}, {"objects", objects}}.dump();
}

}  // namespace test::physics
