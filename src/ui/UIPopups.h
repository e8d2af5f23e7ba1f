#pragma once
// The templates of the general popups (notice, reward, ...), registered in the asset store under
// their screen-manager addresses ("UIScreen/Popup/<name>").

class UIPopups {
  public:
    /// Registers every general popup's template (again after a store reset; harmless twice).
    static void Register();
};
