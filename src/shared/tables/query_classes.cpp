// The per-table queries and their statements. The lines, with their blanks, are the
// statements the back office sends; the quoted table path is the only text added to them.
#include "shared/tables/query_classes.h"

#include "platform/core/error.h"

namespace bo {

TQryPlu::TQryPlu(const shared::SetupContext& setup, platform::Clock& clock) : TOrvantaQuery(setup, clock) {
    TableFile = "PLU.dbf";
}

std::int64_t TQryPlu::UpdatePriceByStyle(std::string_view style, double price) {
    set_lines({" update " + QuotedFullPathToTable(), " set price = :price", " where style_ = :style_"});
    ParamByName("price").SetAsFloat(price);
    ParamByName("style_").SetAsString(style);
    return exec_affected();
}

std::int64_t TQryPlu::SelectByCode(std::string_view code) {
    Close();
    SQL().Clear();
    SQL().Add(" select * from " + QuotedFullPathToTable());
    if (!code.empty()) {
        SQL().Add(" where code = :pcode ");
        ParamByName("pcode").SetAsString(code);
    }
    return open_count();
}

std::int64_t TQryPlu::SelectByStyle(std::string_view style) {
    close_if_open();
    set_lines({" Select * from " + QuotedFullPathToTable(), " where style_ = :style"});
    ParamByName("style").SetAsString(style);
    return open_count();
}

std::int64_t TQryPlu::SelectByVendor(std::string_view vendor) {
    close_if_open();
    if (vendor.empty()) {
        set_lines({" select * from " + QuotedFullPathToTable(), " where vendor is null ",
                   " and vendor_2 is null ", " and vendor_3 is null "});
    } else {
        set_lines({" select * from " + QuotedFullPathToTable(), " where vendor = :vendor ",
                   " or vendor_2 = :vendor ", " or vendor_3 = :vendor "});
        ParamByName("vendor").SetAsString(vendor);
    }
    return open_count();
}

std::int64_t TQryPlu::UpdateMarkdownDateByStyle(std::string_view style, platform::TDateTime date) {
    set_lines({" update " + QuotedFullPathToTable(), " set md_date = :date", " where style_ = :style_"});
    ParamByName("date").SetAsDate(platform::date_of(date));
    ParamByName("style_").SetAsString(style);
    return exec_affected();
}

TQryStyle::TQryStyle(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "STYLE.dbf";
}

std::int64_t TQryStyle::SetOrigPriceIfUnset(bool only_when_unset) {
    close_if_open();
    set_lines({" update " + QuotedFullPathToTable(), " set origprice = :origprice", " where code = :code"});
    if (only_when_unset) SQL().Add(" and (origprice = 0.0 or origprice is null)");
    ParamByName("origprice").SetAsFloat(OrigPrice);
    ParamByName("code").SetAsString(Code);
    return exec_affected();
}

std::int64_t TQryStyle::UpdatePrice() {
    close_if_open();
    set_lines({" update " + QuotedFullPathToTable(), " set price = :price", " where code = :code"});
    ParamByName("price").SetAsFloat(Price);
    ParamByName("code").SetAsString(Code);
    return exec_affected();
}

TQryMarkdown::TQryMarkdown(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "MARKDOWN.dbf";
}

std::int64_t TQryMarkdown::InsertMarkdown() {
    set_lines({" insert into " + QuotedFullPathToTable(), " values ", " (:jdate, :style_, :price, :user )"});
    ParamByName("jdate").SetAsDate(platform::date_of(JDate));
    ParamByName("style_").SetAsString(Style);
    ParamByName("price").SetAsFloat(Price);
    ParamByName("user").SetAsFloat(static_cast<double>(UserNo));
    return exec_affected();
}

TQryTermHist::TQryTermHist(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "TERMHIST.dbf";
}

std::int64_t TQryTermHist::InsertChange(std::string_view code, std::string_view kind) {
    set_lines({" insert into " + QuotedFullPathToTable(), " values ",
               " (null,    :rec_id, :code,  null,     null, null,    :changes, :filler  )"});
    ParamByName("code").SetAsString(code);
    ParamByName("rec_id").SetAsString(kind);
    ParamByName("changes").SetAsString("*");
    ParamByName("filler").SetAsString("");
    return exec_affected();
}

std::int64_t TQryTermHist::UpdateChange(std::string_view code) {
    // "delete" is a reserved word: the column is named through the quoted table path.
    set_lines({" update " + QuotedFullPathToTable(), " set updated = null, ",
               QuotedFullPathToTable() + ".\"delete\" = null ", " ,changes = :changes", " where code = :code",
               " and rec_id = :rec_id"});
    try {
        ParamByName("code").SetAsString(code);
        ParamByName("rec_id").SetAsString("183,1");
        ParamByName("changes").SetAsString("*");
        ExecSQL();
    } catch (const platform::Error&) {
        // The change history is a courtesy to head office: a failure here stops nothing.
    }
    return RowsAffected();
}

TQrySysVars::TQrySysVars(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "SYSVARS.dbf";
}

std::int64_t TQrySysVars::SelectByVarCode(std::string_view var_code) {
    close_if_open();
    set_lines({" select * from " + QuotedFullPathToTable(), " where varcode = :aVarCode "});
    ParamByName("aVarCode").SetAsString(var_code);
    return open_count();
}

TQryTranHist::TQryTranHist(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "TRANHIST.dbf";
}

std::int64_t TQryTranHist::SelectByCode(std::string_view code) {
    close_if_open();
    set_lines({" select * from " + QuotedFullPathToTable() + " a", " where code = :aCode ",
               " order by a.transdate desc, a.transtime desc "});
    ParamByName("aCode").SetAsString(code);
    return open_count();
}

std::int64_t TQrySalesLite::SumQtyByItem(platform::TDateTime since, platform::TDateTime until) {
    close_if_open();
    set_lines({" select a.\"code\", sum(a.qty) as qty from " + QuotedFullPathToTable() + " a",
               " where a.jdate between :aSince and :aUntil ", " group by a.\"code\" "});
    ParamByName("aSince").SetAsDate(platform::date_of(since));
    ParamByName("aUntil").SetAsDate(platform::date_of(until));
    return open_count();
}

TQrySalesLite::TQrySalesLite(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaQuery(setup, clock) {
    TableFile = "sales.dbf";
}

std::int64_t TQrySalesLite::SelectByCode(std::string_view code) {
    close_if_open();
    set_lines({" select * from " + QuotedFullPathToTable() + " a", " where code = :aCode ",
               " order by jdate desc "});
    ParamByName("aCode").SetAsString(code);
    return open_count();
}

} // namespace bo
