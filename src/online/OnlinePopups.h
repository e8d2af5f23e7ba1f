#pragma once
// The templates of the online popups (rankings, the previous round's reward, nickname,
// withdrawal and its cancellation), registered in the asset store under their screen-manager
// addresses ("UIScreen/Popup/<name>").

class OnlinePopups {
  public:
    /// Registers every online popup's template (again after a store reset; harmless twice).
    static void Register();
};
