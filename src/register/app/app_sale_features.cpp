#include "register/app/app_sale_features.h"

#include <memory>

#include "register/core/register_context.h"

namespace reg {

void AppSaleFeatures::ShowMainMenuPanel(RegisterContext&) {
    if (form_) form_->ShowMainMenuPanel();
}

void InstallAppSaleFeatures(TForm1& form) {
    form.Context().SaleFeatureHost = std::make_shared<AppSaleFeatures>(form);
}

} // namespace reg
