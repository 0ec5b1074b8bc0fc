#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Reflection.h"
#include "engine/view/Camera.h"

using namespace bw;

namespace {

// Reads `fields` into a new component of the named type, as the scene loader does.
Component* FromScene(SceneObject& o, const std::string& type, const Json& fields) {
    const TypeInfo* info = ComponentRegistry::Get().Find(type);
    if (!info) {
        ADD_FAILURE() << type << " is not registered";
        return nullptr;
    }
    Component* c = ComponentRegistry::Get().Create(o, type);
    LoadContext ctx;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info->FindField(it.key());
        if (!f) {
            ADD_FAILURE() << type << " has no field " << it.key();
            continue;
        }
        EXPECT_TRUE(f->read(*c, it.value(), ctx)) << type << "." << it.key() << ": " << ctx.error;
    }
    EXPECT_TRUE(ctx.RunDeferred()) << ctx.error;
    return c;
}

TEST(PhysicsComponentsTest, SceneFilesCanSetEveryDesignerField) {
    Log::SetEcho(false);
    Engine engine;
    SceneObject* o = engine.CreateObject("Thing");
    auto* box = dynamic_cast<BoxCollider*>(FromScene(
        *o, "BoxCollider", {{"center", {0, 1, 0}}, {"size", {2, 3, 4}}, {"isTrigger", true}}));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size, glm::vec3(2, 3, 4));
    EXPECT_TRUE(box->isTrigger);
    auto* sphere = dynamic_cast<SphereCollider*>(FromScene(*o, "SphereCollider", {{"radius", 2}}));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->radius, 2.0f);
    auto* capsule = dynamic_cast<CapsuleCollider*>(
        FromScene(*o, "CapsuleCollider", {{"radius", 0.3}, {"height", 1.8}, {"direction", 2}}));
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->direction, 2);
    auto* mesh = dynamic_cast<MeshCollider*>(FromScene(*o, "MeshCollider", {{"mesh", "Plane"}}));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->shape().mesh->triangleCount(), 2u);
    auto* rb = dynamic_cast<RigidBody*>(FromScene(
        *o, "RigidBody", {{"mass", 1500}, {"isKinematic", true}, {"centerOfMass", {0, -0.5, 0}}}));
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass, 1500.0f);
    EXPECT_TRUE(rb->isKinematic);

    SceneObject* walker = engine.CreateObject("Walker");
    auto* cc = dynamic_cast<CharacterController*>(FromScene(*walker, "CharacterController",
                                                            {{"center", {0, 1, 0}},
                                                             {"radius", 0.4},
                                                             {"height", 1.8},
                                                             {"stepOffset", 0.25},
                                                             {"slopeLimit", 50},
                                                             {"skinWidth", 0.05}}));
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->slopeLimit, 50.0f);
    auto* agent = dynamic_cast<NavMeshAgent*>(FromScene(
        *walker, "NavMeshAgent", {{"speed", 2}, {"stoppingDistance", 0.5}, {"angularSpeed", 90}}));
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    auto* surface = dynamic_cast<NavMeshSurface*>(
        FromScene(*walker, "NavMeshSurface", {{"agentRadius", 0.3}, {"layerMask", {"Ground"}}}));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->layerMask.value, 1 << 8);

    SceneObject* wheel = engine.CreateObject("Wheel");
    auto* wc = dynamic_cast<WheelCollider*>(
        FromScene(*wheel, "WheelCollider",
                  {{"radius", 0.35}, {"suspensionDistance", 0.2}, {"steerAngle", 5}}));
    ASSERT_TRUE(wc);
    EXPECT_EQ(wc->suspensionDistance, 0.2f);
    auto* cam = dynamic_cast<Camera*>(FromScene(
        *wheel, "Camera", {{"fieldOfView", 50}, {"nearClipPlane", 0.1}, {"farClipPlane", 500}}));
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->fieldOfView, 50.0f);
}

}  // namespace
