/*
 * Passes the first contact point of a touching ball, turned into the wall's own space, to a hit
 * effect found among the wall's children.
 */
#include "stage/field/WallObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "stage/effects/HitEffect.h"

void WallObject::OnCollisionEnter2D(engine::Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (HitEffect* effect = GetComponentInChildren<HitEffect>()) {
        // Contact 0 exists only when the count is above zero; otherwise the effect is shown
        // without a position.
        if (collision.contactCount > 0) {
            engine::Vector2 local = transform()->InverseTransformPoint(collision.GetContact(0).point);
            effect->show(local);
        } else {
            effect->show();
        }
    }
}
