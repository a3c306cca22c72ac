// The receiving program's product list: the order program's picker (backoffice/language)
// with its own columns, department and vendor names, active-items filter, remembered row and
// the chosen items handed back as "{CODE}\t{VENDOR}" lines.
#pragma once

#include <string>
#include <vector>

#include "backoffice/language/prod_list_form.h"

namespace platform::data {
class Table;
}

namespace receivedesk {

class TFormProdList : public bo::TFormProdList {
    Q_OBJECT
public:
    // 830 by 285 pixels, a tenth of the screen height from the top and centred across it;
    // opens PLU.DBF of the data directory (not read-only) and builds the default columns.
    explicit TFormProdList(const bo::ProdListEnv& env, QWidget* parent = nullptr);
    ~TFormProdList() override;

    // Set once by the owner: the department and vendor tables, open with their "code" index
    // current, for the names the DEPT and VENDOR columns show (none: the bare code).
    platform::data::Table* DeptTable = nullptr;
    platform::data::Table* VendTable = nullptr;
    // Set by the owner before each look-up (null: none): after Ok it receives the header
    // "{CODE}\t{VENDOR}" and one "CODE\tVENDOR" line per chosen item.
    std::vector<std::string>* ResultList = nullptr;

    // The items whose status is 0 or empty, of the vendor when one is given, opening on the
    // row chosen last. Ok with fewer than two rows selected answers the current row's code
    // (the list: the header and that row); with two or more it answers "" and the list holds
    // the selected rows in selection order and then the current row when it is not among
    // them. Cancel answers "" and leaves the list as it is.
    std::string SelectProduct(const std::string& vendor);
    // Not in the receiving program.
    std::string SelectProductEx(const std::string&, const std::string&, bool, const std::string&) = delete;
    std::string SelectProductBackOffice(const std::string&, const std::string&, const std::string&) = delete;

    // What the department and vendor columns show for a code.
    std::string DepartmentText(const platform::data::Field& dept) const;
    std::string VendorText(const platform::data::Field& vendor) const;

protected:
    std::vector<DefaultColumn> default_columns(bool at_creation) const override;
    bool column_left_aligned(const platform::data::Field& field, int position) const override;
    void index_chosen() override;
    void fields_opened() override;

private:
    std::string line_of_current() const;
    platform::data::Bookmark remembered_;
};

} // namespace receivedesk
