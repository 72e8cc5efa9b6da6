// CarCameraScript behind a real car in the real physics: the swing round while reversing, the
// zoom with speed, and the heading damping.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "vehicle/CarCameraScript.h"
#include "vehicle/SkidCarScene.h"

using namespace eng;
namespace sk = test::skid;

namespace {

class ChaseCamera : public test::EngineTest {
protected:
    void build(sk::Json fields = sk::Json::object()) {
        sk::Json f = {{"car", "/Car"}};
        f.update(fields);
        sk::CarOptions o;
        o.sidewaysStiffness = 1;
        loadText(sk::scene({sk::ground(), sk::car(o),
                            sk::obj("Camera", {0, 2, -7}, sk::Json::array({sk::comp("Camera"), sk::comp("CarCameraScript", f)}))}));
        car = world.findPath("/Car");
        body = car->getComponent<Rigidbody>();
        cam = world.findPath("/Camera");
        frames(60, Time::kFixedDelta);  // settle on the springs
    }
    // Frames of dt with the car held at `speed` along its own forward axis.
    void driveAt(float speed, int n, double dt = Time::kFixedDelta) {
        for (int i = 0; i < n; ++i) {
            body->setVelocity(car->transform().forward() * speed);
            world.frame(dt);
        }
    }
    // Where the camera stands, along the car's forward axis (+: in front of the car).
    float alongCar() const {
        return glm::dot(cam->transform().position() - car->transform().position(), car->transform().forward());
    }
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    GameObject* cam = nullptr;
};

TEST_F(ChaseCamera, TrailsBehindTheCarAtItsDistanceAndHeightLookingAtIt) {
    build();
    driveAt(0, 200);
    EXPECT_NEAR(alongCar(), -6.4f, 0.05f);
    EXPECT_NEAR(cam->transform().position().y - car->transform().position().y, 1.4f, 0.05f);
    Vec3 toCar = glm::normalize(car->transform().position() - cam->transform().position());
    EXPECT_GT(glm::dot(cam->transform().forward(), toCar), 0.9999f);
}

struct ReverseCase {
    float backwardSpeed;
    bool rotate;
    bool inFront;
};

class ChaseCameraReverse : public ChaseCamera, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ChaseCameraReverse, SwingsRoundToTheFrontOnlyAboveHalfAMetreASecondBackwards) {
    build({{"rotate", GetParam().rotate}});
    driveAt(-GetParam().backwardSpeed, 250);
    EXPECT_EQ(alongCar() > 0, GetParam().inFront) << "camera at " << alongCar() << " along the car";
    EXPECT_NEAR(std::fabs(alongCar()), 6.4f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ChaseCameraReverse,
                         ::testing::Values(ReverseCase{0.4f, true, false}, ReverseCase{0.6f, true, true},
                                           ReverseCase{0.6f, false, false}, ReverseCase{3, true, true},
                                           ReverseCase{-3, true, false}));  // forwards

struct ZoomCase {
    float speed;
    float zoomRacio;
    float fov;
};

class ChaseCameraZoom : public ChaseCamera, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ChaseCameraZoom, FieldOfViewWidensWithSpeed) {
    build({{"zoomRacio", GetParam().zoomRacio}});
    driveAt(GetParam().speed, 3);
    EXPECT_NEAR(cam->getComponent<Camera>()->fieldOfView, GetParam().fov, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ChaseCameraZoom,
                         ::testing::Values(ZoomCase{0, 0.5f, 60}, ZoomCase{10, 0.5f, 65}, ZoomCase{-10, 0.5f, 65},
                                           ZoomCase{10, 1, 70}));

struct DampingCase {
    float timeScale;  // frames of 1/3 s of real time at this scale
    float fraction;   // of the turn made in one frame: min(1, 3 x delta)
};

class ChaseCameraDamping : public ChaseCamera, public ::testing::WithParamInterface<DampingCase> {};

TEST_P(ChaseCameraDamping, TurnsByTheDampedFractionClampedToAllTheWay) {
    build();
    driveAt(0, 200);
    // Turn the car by 90 degrees at once; the camera's next frame turns part of the way.
    car->transform().setRotation(quatFromEuler(Vec3(0, 90, 0)));
    world.physics()->teleport(*car);
    world.frame(Time::kFixedDelta);  // a physics step takes the new heading, hardly moving the camera
    float before = cam->transform().eulerAngles().y;
    world.setTimeScale(GetParam().timeScale);
    world.frame(1.0 / 3.0);
    float after = cam->transform().eulerAngles().y;
    float wanted = car->transform().eulerAngles().y;
    EXPECT_NEAR(after - before, (wanted - before) * GetParam().fraction, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Deltas, ChaseCameraDamping,
                         ::testing::Values(DampingCase{1.5f, 1},      // delta 0.5: 1.5, clamped to 1
                                           DampingCase{0.3f, 0.3f})); // delta 0.1

}  // namespace
