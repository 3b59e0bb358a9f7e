#include "game/weapons/arrow.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/method_arg.h"
#include "engine/reflect/type_registry.h"

namespace game {

namespace {

// The push given to what the arrow hits, along its flight (N).
constexpr float kImpactForce = 100.0f;

} // namespace

void arrow::Update() {
    if (engine::Rigidbody* body = gameObject().GetComponent<engine::Rigidbody>())
        body->AddRelativeForce({0.0f, 0.0f, speed});
}

void arrow::OnCollisionEnter(const engine::Collision& collision) {
    // Once stuck, the arrow's collider belongs to what it hit: a casing landing on it, or a
    // second contact in the same frame, must not carry it off or deal damage again.
    if (stuck_ || collision.contacts.empty() || collision.collider == nullptr)
        return;
    stuck_ = true;

    const glm::vec3 flight = transform().forward();
    const glm::vec3 point = collision.contacts[0].point;
    engine::SceneObject& hit = collision.collider->gameObject();

    gameObject().SetParent(&hit, true);
    transform().SetPosition(point);
    if (engine::Rigidbody* hitBody = hit.GetComponent<engine::Rigidbody>())
        hitBody->AddForceAtPosition(flight * kImpactForce, point);
    collision.collider->SendMessageUpwards("Damage", engine::MethodArg::Float(damage));
    if (engine::Rigidbody* own = gameObject().GetComponent<engine::Rigidbody>())
        world().Destroy(own);
}

void arrow::Register(engine::TypeRegistry& registry) {
    registry.Component<arrow>("arrow")
        .Field("speed", &arrow::speed)
        .Field("damage", &arrow::damage);
}

} // namespace game
