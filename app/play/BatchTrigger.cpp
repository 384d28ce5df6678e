/*
 * Caches the zone references once; with no tagged object, both visible-zone references stay null.
 */
#include "app/play/BatchTrigger.h"

#include "engine/core/Runtime.h"

void BatchTrigger::Start() {
    col = GetComponent<engine::Collider>();
    parentVisibleZone = engine::Runtime::Current().FindWithTag(kVisibleZoneTag);
    visibleZone = parentVisibleZone ? parentVisibleZone->GetComponent<engine::Collider>() : nullptr;
}
