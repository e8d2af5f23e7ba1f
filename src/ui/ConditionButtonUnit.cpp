/*
 * Asks the condition afresh at each pointer hook and hands the event to ButtonUnit only when it
 * holds or is unset.
 */
#include "ui/ConditionButtonUnit.h"

void ConditionButtonUnit::OnPointerDown(engine::PointerEventData& eventData) {
    if (IsClickable()) ButtonUnit::OnPointerDown(eventData);
}

void ConditionButtonUnit::OnPointerUp(engine::PointerEventData& eventData) {
    if (IsClickable()) ButtonUnit::OnPointerUp(eventData);
}

void ConditionButtonUnit::OnPointerClick(engine::PointerEventData& eventData) {
    if (IsClickable()) ButtonUnit::OnPointerClick(eventData);
}
