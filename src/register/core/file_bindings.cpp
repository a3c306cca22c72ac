// Field binding of the start-up files, the item files and the customer and special-order
// files.
#include "register/core/file_bindings.h"

#include <initializer_list>

#include "platform/fs/files.h"
#include "register/core/customer_files.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/data/settings_files.h"
#include "register/signin/jenter.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace {

template <class Slots> struct Named {
    FieldSlot Slots::*slot;
    const char* name;
};

bool usable(int handle, const BpRecord& record) {
    return handle >= 0 && !record.empty();
}

// Required fields: the record layer's exact look-up (a missing field ends the program).
template <class Slots>
void bind(BpLayer& layer, int handle, BpRecord& record, Slots& slots,
          std::initializer_list<Named<Slots>> fields) {
    for (const Named<Slots>& f : fields)
        slots.*(f.slot) = layer.bp_field_ptr_named(handle, record, f.name, 0);
}

// Optional fields, each tested by its own name.
template <class Slots>
void bind_optional(BpLayer& layer, int handle, BpRecord& record, Slots& slots,
                   std::initializer_list<Named<Slots>> fields) {
    for (const Named<Slots>& f : fields)
        slots.*(f.slot) = RecordFieldExists(layer, handle, f.name)
                              ? layer.bp_field_ptr_named(handle, record, f.name, 0)
                              : nullptr;
}

// A group bound only when the layout has its test column; otherwise its slots are null.
template <class Slots>
void bind_group(BpLayer& layer, int handle, BpRecord& record, Slots& slots, std::string_view test_column,
                std::initializer_list<Named<Slots>> fields) {
    if (RecordFieldExists(layer, handle, test_column)) {
        bind(layer, handle, record, slots, fields);
    } else {
        for (const Named<Slots>& f : fields)
            slots.*(f.slot) = nullptr;
    }
}

bool store_flag(const RegisterContext& context, shared::StoreTagField field) {
    return StoreNumber(context, field) != 0;
}

// A file of the register's own data directory exists.
bool data_file_exists(const RegisterContext& context, std::string_view name) {
    const std::string directory =
        context.settings().text(context.settings().system_block(),
                                shared::systag_field(shared::SysTagField::alternate_data_directory));
    return platform::fs::file_exists(path_join(directory, name));
}

// Opens a second handle with its own buffer; the buffer stays empty when the open fails.
void open_second_handle(BpLayer& layer, std::string_view name, int& handle, BpRecord& buffer) {
    handle = layer.bp_open(name);
    buffer = handle >= 0 ? layer.bp_alloc_record(handle) : BpRecord();
}

} // namespace

void LoadingProgress::Start() {
    position_ = 0;
    form_.SetLoadingProgress(position_, maximum_);
    form_.SetCellVisible(kLoadingProgressBar, true);
}

void LoadingProgress::Step() {
    if (position_ < maximum_) ++position_;
    form_.SetLoadingProgress(position_, maximum_);
}

void LoadingProgress::Finish() {
    position_ = maximum_;
    form_.SetLoadingProgress(position_, maximum_);
    form_.SetCellVisible(kLoadingProgressBar, false);
}

std::string PictureImagesFolder(const RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    auto system_text = [&](shared::SysTagField field) {
        return settings.text(settings.system_block(), shared::systag_field(field));
    };
    std::string directory = system_text(shared::SysTagField::data_directory);
    const std::int64_t offline =
        settings.number(settings.store_block(), shared::storetag_field(shared::StoreTagField::support_network_offline));
    if (offline == 3) {
        directory = system_text(shared::SysTagField::alternate_data_directory);
    } else {
        const std::string windows = system_text(shared::SysTagField::standard_windows_directory);
        if (!windows.empty()) directory = windows;
    }
    if (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
    const std::size_t cut = directory.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : directory.substr(0, cut + 1)) + "IMAGES\\";
}

std::string ImagesFolder(std::string_view data_path) {
    if (data_path.empty()) return {};
    const std::string_view directory = data_path.substr(0, data_path.size() - 1);
    const std::size_t last = directory.find_last_of("\\/");
    if (last == std::string_view::npos) return {};
    return std::string(directory.substr(0, last + 1)) + "IMAGES\\";
}

int BindFilePointers(RegisterContext& context) {
    BpLayer& layer = context.layer();
    RecordHandles& h = context.Handles;
    RecordFieldSlots& f = context.Fields;
    LoadingProgress progress(context.form());
    auto log = [&](std::string_view text) { context.LogDiagnostic(text); };

    log("init buffer 1");
    progress.Start();
    {
        using S = UserFieldSlots;
        BpRecord& sign_in = context.jenter().current_user_record();
        if (usable(h.user.handle, sign_in))
            bind<S>(layer, h.user.handle, sign_in, f.SignInUser,
                    {{&S::USER, "USER"}, {&S::NAME, "NAME"}, {&S::SECURITY, "SECURITY"}});
        if (usable(h.user.handle, h.user.buffer))
            bind<S>(
                layer, h.user.handle, h.user.buffer, f.User,
                {{&S::USER, "USER"}, {&S::NAME, "NAME"}, {&S::SECURITY, "SECURITY"}, {&S::DRAWER, "DRAWER"}});
    }
    progress.Step();

    log("init buffer 2");
    log("init buffer 3");
    BindItemFields(context, &progress);

    ReceiptListFiles& receipt = context.ReceiptList;
    log("init buffer 3-a");
    receipt.itemHandle = layer.bp_open("PLU");
    log("init buffer 3-b");
    receipt.itemBuffer = receipt.itemHandle >= 0 ? layer.bp_alloc_record(receipt.itemHandle) : BpRecord();
    const bool receipt_items = usable(receipt.itemHandle, receipt.itemBuffer);
    auto receipt_item = [&](const char* step, FieldSlot& slot, const char* name) {
        log(step);
        slot = receipt_items ? layer.bp_field_ptr_named(receipt.itemHandle, receipt.itemBuffer, name, 0)
                             : nullptr;
    };
    receipt_item("init buffer 3-c", receipt.item.CODE, "CODE");
    receipt_item("init buffer 3-d", receipt.item.PLU_NUM, "PLU_NUM");
    receipt_item("init buffer 3-e", receipt.item.IMAGE, "IMAGE");
    receipt_item("init buffer 3-f", receipt.item.STATUS, "STATUS");
    receipt_item("init buffer 3-g", receipt.item.PRICE100, "PRICE100");
    log("init buffer 3-h");

    log("init buffer 4");
    log("init buffer 5");
    progress.Step();
    if (store_flag(context, shared::StoreTagField::support_kit_handling) &&
        usable(h.kitDets.handle, h.kitDets.buffer)) {
        using S = KitFieldSlots;
        bind<S>(layer, h.kitDets.handle, h.kitDets.buffer, f.Kit,
                {{&S::KITCODE, "KITCODE"}, {&S::CODE, "CODE"}, {&S::QTY, "QTY"}});
    }

    log("init buffer 6");
    progress.Step();
    if (usable(h.messages.handle, h.messages.buffer)) {
        using S = MessageFieldSlots;
        bind<S>(layer, h.messages.handle, h.messages.buffer, f.Messages,
                {{&S::CODE, "CODE"}, {&S::LINE1, "LINE1"}, {&S::LINE2, "LINE2"}, {&S::LINE3, "LINE3"}});
    }
    if (usable(h.stores.handle, h.stores.buffer)) {
        using S = StoreFieldSlots;
        bind<S>(layer, h.stores.handle, h.stores.buffer, f.Stores,
                {{&S::STORE_, "STORE#"}, {&S::NAME, "NAME"}});
    }
    if (usable(h.dept.handle, h.dept.buffer)) {
        using S = DeptFieldSlots;
        const int d = h.dept.handle;
        bind<S>(layer, d, h.dept.buffer, f.Dept,
                {{&S::CODE, "CODE"}, {&S::NAME, "NAME"}, {&S::TYPE, "TYPE"}, {&S::STAMP, "STAMP"}});
        bind_optional<S>(layer, d, h.dept.buffer, f.Dept, {{&S::DEPT_PTS, "DEPT_PTS"}});
        bind<S>(layer, d, h.dept.buffer, f.Dept,
                {{&S::DISCABLE, "DISCABLE"},
                 {&S::TAXCODE, "TAXCODE"},
                 {&S::DISCOUNT_, "DISCOUNT%"},
                 {&S::AUTOTYPE, "AUTOTYPE"},
                 {&S::AUTO_, "AUTO%"}});
        bind_optional<S>(layer, d, h.dept.buffer, f.Dept,
                         {{&S::MIN_AGE, "MIN_AGE"}, {&S::ACCUM_SR, "ACCUM_SR"}});
    }
    progress.Step();
    open_second_handle(layer, "DEPT", receipt.deptHandle, receipt.deptBuffer);
    if (usable(receipt.deptHandle, receipt.deptBuffer)) {
        receipt.dept.CODE = layer.bp_field_ptr_named(receipt.deptHandle, receipt.deptBuffer, "CODE", 0);
        receipt.dept.IMAGE = layer.bp_field_ptr_named(receipt.deptHandle, receipt.deptBuffer, "IMAGE", 0);
    }
    if (usable(h.discTabl.handle, h.discTabl.buffer)) {
        using S = DiscTableFieldSlots;
        bind<S>(layer, h.discTabl.handle, h.discTabl.buffer, f.DiscTable,
                {{&S::TYPE, "TYPE"},
                 {&S::DEPT, "DEPT"},
                 {&S::BASE_FIELD, "BASE_FIELD"},
                 {&S::PLUSMINUS, "PLUSMINUS"},
                 {&S::PERCENT, "PERCENT"},
                 {&S::ROUNDMETHD, "ROUNDMETHD"},
                 {&S::ROUNDVALUE, "ROUNDVALUE"}});
        bind_optional<S>(layer, h.discTabl.handle, h.discTabl.buffer, f.DiscTable,
                         {{&S::CODE, "CODE"}, {&S::METHOD, "METHOD"}});
    }
    progress.Step();
    if (usable(h.autoType.handle, h.autoType.buffer)) {
        using S = AutoTypeFieldSlots;
        bind<S>(layer, h.autoType.handle, h.autoType.buffer, f.AutoType,
                {{&S::TYPE, "TYPE"},
                 {&S::SS_DATE, "SS_DATE"},
                 {&S::SS_TIME, "SS_TIME"},
                 {&S::PRICETYPE, "PRICETYPE"}});
    }
    progress.Step();
    if (store_flag(context, shared::StoreTagField::negative_check_file) &&
        usable(h.negative.handle, h.negative.buffer)) {
        using S = NegativeFieldSlots;
        bind<S>(layer, h.negative.handle, h.negative.buffer, f.Negative,
                {{&S::CODE, "CODE"}, {&S::NAME, "NAME"}});
    }
    progress.Step();

    log("init buffer 7");
    receipt.imagesFolder = ImagesFolder(context.settings().data_path(""));
    if (data_file_exists(context, "REFTABLE.dbf") && usable(h.refTable.handle, h.refTable.buffer)) {
        using S = RefTableFieldSlots;
        bind<S>(layer, h.refTable.handle, h.refTable.buffer, f.RefTable,
                {{&S::CODE, "CODE"}, {&S::DAYS, "DAYS"}, {&S::REFUND, "REFUND"}});
    }
    progress.Step();
    if (store_flag(context, shared::StoreTagField::support_modifiers) &&
        data_file_exists(context, "MODIFIER.dbf") && usable(h.modifier.handle, h.modifier.buffer)) {
        using S = ModifierFieldSlots;
        bind<S>(layer, h.modifier.handle, h.modifier.buffer, f.Modifier,
                {{&S::CODE, "CODE"}, {&S::DESC, "DESC"}});
    }

    progress.Finish();
    log("init buffer 8");
    return 0;
}

int OpenItemFiles(RegisterContext& context) {
    BpLayer& layer = context.layer();
    auto open = [&](RecordHandle& file, const char* name, const char* success) {
        file.handle = layer.bp_open(name);
        if (file.handle < 0) {
            file.handle = -1;
            ReportFileError(context, name);
            context.LogDiagnostic(std::string("except: open ") + name + " error");
            return false;
        }
        file.buffer = layer.bp_alloc_record(file.handle);
        context.LogDiagnostic(success);
        const int tag = layer.bp_tag_index(file.handle, "CODE");
        if (tag >= 0) layer.bp_select_index(file.handle, tag);
        return true;
    };
    if (!open(context.Handles.items, "PLU", "open PLU success")) return -1;
    if (!open(context.Handles.itemsByStore, "PLUSTORE", "open success PLUSTORE")) return -1;
    context.LogDiagnostic("done open plu file");
    return 0;
}

int BindItemFields(RegisterContext& context, LoadingProgress* progress) {
    BpLayer& layer = context.layer();
    RecordHandle& items = context.Handles.items;
    RecordHandle& stores = context.Handles.itemsByStore;
    ItemFieldSlots& f = context.Fields.Item;
    auto step = [&] {
        if (progress) progress->Step();
    };

    if (!context.ItemRecord) context.ItemRecord = std::make_unique<TPLU_DBF>(layer);
    step();
    if (usable(items.handle, items.buffer)) {
        context.ItemRecord->Attach(items.handle, items.buffer);
        context.ItemRecord->Open(); // binds CODE into the form's buffer
        using S = ItemFieldSlots;
        const int p = items.handle;
        BpRecord& r = items.buffer;
        bind<S>(layer, p, r, f,
                {{&S::CODE, "CODE"},
                 {&S::PLU_NUM, "PLU_NUM"},
                 {&S::DESC, "DESC"},
                 {&S::DEPT, "DEPT"},
                 {&S::PRICE, "PRICE"},
                 {&S::PRICE100, "PRICE100"},
                 {&S::COST, "COST"},
                 {&S::LANDEDCOST, "LANDEDCOST"},
                 {&S::AVG_COST, "AVG_COST"},
                 {&S::OH_QTY, "OH_QTY"},
                 {&S::ALLOC_QTY, "ALLOC_QTY"},
                 {&S::TYPE, "TYPE"},
                 {&S::TAGALONG, "TAGALONG"},
                 {&S::GROUP, "GROUP"},
                 {&S::BASE_QTY, "BASE_QTY"},
                 {&S::BASE_PRICE, "BASE_PRICE"},
                 {&S::UNIT_PRICE, "UNIT_PRICE"},
                 {&S::STEP_QTY, "STEP_QTY"},
                 {&S::STEP_PRICE, "STEP_PRICE"},
                 {&S::NON_DISC, "NON_DISC"},
                 {&S::DISCABLE, "DISCABLE"},
                 {&S::A_PRICE, "A-PRICE"},
                 {&S::B_PRICE, "B-PRICE"},
                 {&S::C_PRICE, "C-PRICE"},
                 {&S::D_PRICE, "D-PRICE"},
                 {&S::E_PRICE, "E-PRICE"},
                 {&S::F_PRICE, "F-PRICE"},
                 {&S::G_PRICE, "G-PRICE"},
                 {&S::H_PRICE, "H-PRICE"},
                 {&S::I_PRICE, "I-PRICE"},
                 {&S::J_PRICE, "J-PRICE"},
                 {&S::ENFORCED, "ENFORCED"},
                 {&S::TARE_TYPE, "TARE_TYPE"},
                 {&S::TARE_TABLE, "TARE_TABLE"},
                 {&S::TAX_CODE, "TAX_CODE"},
                 {&S::NOREMOTE, "NOREMOTE"},
                 {&S::BOTTLE_DEP, "BOTTLE_DEP"},
                 {&S::COST__BTTL, "COST__BTTL"},
                 {&S::COST__TAX, "COST__TAX"},
                 {&S::SERIAL_, "SERIAL?"},
                 {&S::STATUS, "STATUS"},
                 {&S::ITEM_PTS, "ITEM_PTS"},
                 {&S::BOTDEP_PTS, "BOTDEP_PTS"},
                 {&S::SIZE, "SIZE"},
                 {&S::EVENT_CODE, "EVENT_CODE"},
                 {&S::ORG_PRICE, "ORG_PRICE"},
                 {&S::FAMILY, "FAMILY"}});
        bind_optional<S>(layer, p, r, f,
                         {{&S::PLU_NUM2, "PLU_NUM2"},
                          {&S::PLU_NUM3, "PLU_NUM3"},
                          {&S::PLU_NUM4, "PLU_NUM4"},
                          {&S::PLU_NUM5, "PLU_NUM5"},
                          {&S::DESC2, "DESC2"},
                          {&S::ACTUALCOST, "ACTUALCOST"},
                          {&S::PARENT_PC, "PARENT_PC"},
                          {&S::PARENT_QTY, "PARENT_QTY"},
                          {&S::CHILD_QTY, "CHILD_QTY"},
                          {&S::TCK_FNAME, "TCK_FNAME"},
                          {&S::TCK_METHOD, "TCK_METHOD"},
                          {&S::TICKET_QTY, "TICKET_QTY"},
                          {&S::WIC, "WIC"},
                          {&S::QTY_REQ, "QTY_REQ"},
                          {&S::POINTVAL, "POINTVAL"},
                          {&S::MODIFIER, "MODIFIER"},
                          {&S::CLERKSPLIT, "CLERKSPLIT"}});
        bind_group<S>(
            layer, p, r, f, "SALE_SDATE",
            {{&S::SALE_SDATE, "SALE_SDATE"}, {&S::SALE_EDATE, "SALE_EDATE"}, {&S::SALE_PRICE, "SALE_PRICE"}});
        if (store_flag(context, shared::StoreTagField::support_kit_handling))
            bind<S>(layer, p, r, f, {{&S::KIT_, "KIT?"}, {&S::KITPRINT, "KITPRINT"}});
    }
    step();
    if (usable(stores.handle, stores.buffer)) {
        using S = ItemStoreFieldSlots;
        bind<S>(layer, stores.handle, stores.buffer, context.Fields.ItemStore,
                {{&S::CODE, "CODE"}, {&S::STORE_, "STORE#"}, {&S::OH_QTY, "OH_QTY"}});
    }
    return 0;
}

int CloseItemFiles(RegisterContext& context) {
    BpLayer& layer = context.layer();
    RecordHandle& items = context.Handles.items;
    RecordHandle& stores = context.Handles.itemsByStore;
    items.buffer = BpRecord();
    if (items.handle != -1) {
        layer.bp_close(items.handle);
        items.handle = -1;
    }
    if (context.ItemRecord) {
        context.ItemRecord->Detach();
        context.ItemRecord.reset();
    }
    stores.buffer = BpRecord();
    if (stores.handle != -1) {
        layer.bp_close(stores.handle);
        stores.handle = -1;
    }
    context.Fields.Item = {};
    context.Fields.ItemStore = {};
    return 0;
}

int BindCustomerFields(RegisterContext& context) {
    BpLayer& layer = context.layer();
    RecordHandle& file = context.Handles.customer;
    if (!usable(file.handle, file.buffer)) return 0;
    using S = CustomerFieldSlots;
    S& f = context.Fields.Customer;
    const int c = file.handle;
    BpRecord& r = file.buffer;
    bind<S>(layer, c, r, f,
            {{&S::CODE, "CODE"},
             {&S::STORE_, "STORE#"},
             {&S::BUS_NAME, "BUS_NAME"},
             {&S::LASTNAME, "LASTNAME"},
             {&S::FIRSTNAME, "FIRSTNAME"},
             {&S::ADDRESS, "ADDRESS"},
             {&S::PHONE, "PHONE"},
             {&S::FAX, "FAX"},
             {&S::GSTEXEMPT, "GSTEXEMPT"},
             {&S::PSTEXEMPT, "PSTEXEMPT"}});
    bind_group<S>(layer, c, r, f, "TX3EXEMPT",
                  {{&S::TX3EXEMPT, "TX3EXEMPT"}, {&S::TX4EXEMPT, "TX4EXEMPT"}, {&S::STATUS, "STATUS"},
                   {&S::CONTACT, "CONTACT"},     {&S::MAINTAIN, "MAINTAIN"},   {&S::UPD_STAT, "UPD_STAT"},
                   {&S::BALANCE, "BALANCE"},     {&S::LIMIT, "LIMIT"},         {&S::TYPE, "TYPE"},
                   {&S::PTS_AWRD, "PTS-AWRD"},   {&S::PTS_REDM, "PTS-REDM"},   {&S::PTS_BAL, "PTS-BAL"},
                   {&S::LP_JDATE, "LP-JDATE"},   {&S::LP_STORE, "LP-STORE"},   {&S::TOT_PURCH, "TOT-PURCH"},
                   {&S::TOT_COST, "TOT-COST"},   {&S::TOT_TRANS, "TOT-TRANS"}, {&S::MEMBER, "MEMBER"},
                   {&S::CHEQALLOW, "CHEQALLOW"}, {&S::AIRMILES_, "AIRMILES#"}, {&S::CATEGORY, "CATEGORY"},
                   {&S::EMAIL, "EMAIL"},         {&S::NOTES6, "NOTES6"},       {&S::SHIFTSCAN, "SHIFTSCAN"}});
    bind_group<S>(layer, c, r, f, "PROMOCOD00",
                  {{&S::PROMOCODE, "PROMOCODE"},
                   {&S::PROMODATE, "PROMODATE"},
                   {&S::PROMOQTY, "PROMOQTY"},
                   {&S::PROMOSOLD, "PROMOSOLD"},
                   {&S::PROMONEG, "PROMONEG"},
                   {&S::PROMOSTAT, "PROMOSTAT"}});
    bind_group<S>(layer, c, r, f, "BLOCK_RED", {{&S::BLOCK_RED, "BLOCK_RED"}});
    bind_group<S>(layer, c, r, f, "SEARCH00", {{&S::SEARCH, "SEARCH"}});
    bind_group<S>(layer, c, r, f, "AFFIL_", {{&S::AFFIL_, "AFFIL#"}});
    bind_group<S>(layer, c, r, f, "EXPIRY", {{&S::EXPIRY, "EXPIRY"}});
    bind_group<S>(layer, c, r, f, "JOINJDATE", {{&S::JOINJDATE, "JOINJDATE"}});
    bind_group<S>(layer, c, r, f, "WELCOME", {{&S::WELCOME, "WELCOME"}});
    bind_group<S>(layer, c, r, f, "WL_PRTDATE", {{&S::WL_PRTDATE, "WL_PRTDATE"}});
    bind_group<S>(layer, c, r, f, "RENEWAL", {{&S::RENEWAL, "RENEWAL"}});
    bind_group<S>(layer, c, r, f, "RN_PRTDATE", {{&S::RN_PRTDATE, "RN_PRTDATE"}});
    bind_group<S>(layer, c, r, f, "IMAGE", {{&S::IMAGE, "IMAGE"}});
    bind_group<S>(layer, c, r, f, "CUSTINFO", {{&S::CUSTINFO, "CUSTINFO"}});
    return 0;
}

int BindSpecialOrderFields(RegisterContext& context) {
    BpLayer& layer = context.layer();
    RecordHandle& header = context.Handles.special;
    RecordHandle& lines = context.Handles.specialDetails;
    if (usable(header.handle, header.buffer)) {
        using S = SpecialOrderFieldSlots;
        S& f = context.Fields.SpecialOrder;
        const int s = header.handle;
        BpRecord& r = header.buffer;
        bind<S>(layer, s, r, f,
                {{&S::POSNUM, "POSNUM"},       {&S::DATE, "DATE"},           {&S::PAYDATE, "PAYDATE"},
                 {&S::TIME, "TIME"},           {&S::STORE, "STORE"},         {&S::TERMINAL, "TERMINAL"},
                 {&S::CASHIER, "CASHIER"},     {&S::CLERK, "CLERK"},         {&S::TYPE, "TYPE"},
                 {&S::STATUS, "STATUS"},       {&S::CUSTCODE, "CUSTCODE"},   {&S::CUSTNAME, "CUSTNAME"},
                 {&S::GSTEXMPT, "GSTEXMPT"},   {&S::PSTEXMPT, "PSTEXMPT"},   {&S::TAX3EXMPT, "TAX3EXMPT"},
                 {&S::TAX4EXMPT, "TAX4EXMPT"}, {&S::AUTHED, "AUTHED"},       {&S::AUTHNUM, "AUTHNUM"},
                 {&S::CARDNUM, "CARDNUM"},     {&S::EXPIRY, "EXPIRY"},       {&S::SUBTOTAL, "SUBTOTAL"},
                 {&S::FOID, "FOID"},           {&S::DISCOUNT, "DISCOUNT"},   {&S::TAXABLE, "TAXABLE"},
                 {&S::TAX1, "TAX1"},           {&S::TAX2, "TAX2"},           {&S::TAX3, "TAX3"},
                 {&S::TAX4, "TAX4"},           {&S::TOTAL, "TOTAL"},         {&S::CHANGE, "CHANGE"},
                 {&S::EXCHANGE, "EXCHANGE"},   {&S::PAYAMOUNT, "PAYAMOUNT"}, {&S::DET_REC, "DET_REC"},
                 {&S::UPLOADED, "UPLOADED"},   {&S::REFERENCE, "REFERENCE"}, {&S::FLAG1, "FLAG1"},
                 {&S::FLAG2, "FLAG2"},         {&S::FLAG3, "FLAG3"},         {&S::INV_UPD, "INV_UPD"}});
        // The table is asked, not only the layout: a table made before the column was added
        // lacks it even when the layout has it.
        f.EMPL_SALE = layer.bp_table_has_column(s, "EMPL_SALE")
                          ? layer.bp_field_ptr_find(s, r, "EMPL_SALE", 0)
                          : nullptr;
        bind<S>(layer, s, r, f,
                {{&S::PAYMENTS, "PAYMENTS"}, {&S::BALANCE, "BALANCE"}, {&S::OFFSET, "OFFSET"}});
    }
    if (usable(lines.handle, lines.buffer)) {
        using S = SpecialOrderLineFieldSlots;
        bind<S>(layer, lines.handle, lines.buffer, context.Fields.SpecialOrderLine,
                {{&S::POSNUM, "POSNUM"},
                 {&S::LINENUM, "LINENUM"},
                 {&S::CODE, "CODE"},
                 {&S::DESC, "DESC"},
                 {&S::HASHPRICE, "HASHPRICE"},
                 {&S::PTS_ITEM, "PTS_ITEM"},
                 {&S::PTS_DEP, "PTS_DEP"},
                 {&S::DEPT, "DEPT"},
                 {&S::TYPE, "TYPE"},
                 {&S::STOCK, "STOCK"},
                 {&S::TAX, "TAX"},
                 {&S::GST, "GST"},
                 {&S::PST, "PST"},
                 {&S::TAX3, "TAX3"},
                 {&S::TAX4, "TAX4"},
                 {&S::TAX3SHIFT, "TAX3SHIFT"},
                 {&S::TAX4SHIFT, "TAX4SHIFT"},
                 {&S::SUBDISC, "SUBDISC"},
                 {&S::PRICE, "PRICE"},
                 {&S::SALE, "SALE"},
                 {&S::TAX1SHIFT, "TAX1SHIFT"},
                 {&S::TAX2SHIFT, "TAX2SHIFT"},
                 {&S::QTY, "QTY"},
                 {&S::SALEQTY, "SALEQTY"},
                 {&S::DISCOUNT, "DISCOUNT"},
                 {&S::DISCTYPE, "DISCTYPE"},
                 {&S::AMOUNT, "AMOUNT"},
                 {&S::CLERK, "CLERK"},
                 {&S::SCALE_UOM, "SCALE_UOM"},
                 {&S::VOID, "VOID"},
                 {&S::PRICEOVER, "PRICEOVER"},
                 {&S::REFUND, "REFUND"},
                 {&S::NONDISC, "NONDISC"},
                 {&S::ORIG_AMT, "ORIG_AMT"},
                 {&S::SENIOR1, "SENIOR1"},
                 {&S::KEYDATREC, "KEYDATREC"},
                 {&S::SENIOR2, "SENIOR2"}});
    }
    return 0;
}

} // namespace reg
