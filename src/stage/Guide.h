#pragma once
// The aim guide: the predicted path of the volley and the markers of the blocks it will hit.

#include "engine/core/Component.h"

class Guide : public engine::Behaviour {
public:
    /// Whether the marker on the first block the path hits is shown.
    void SetupTargetShowing(bool show) { m_showTarget = show; }
    bool targetShowing() const { return m_showTarget; }

private:
    bool m_showTarget = true;
};
