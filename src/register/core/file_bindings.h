// The main form's field binding: the slots of the start-up files (BindFilePointers), the
// item files (open, bind, close) and the customer and special-order files, all into the
// context's RecordFieldSlots, and the receipt list's own item and department handles.
//
// Required fields are bound through the record layer's exact look-up, which ends the program
// ("No such field I.D. '<name>' in <file> file. FD=<handle>") when a layout lacks one: a
// register whose files miss a required column must not run. Optional fields are tested with
// RecordFieldExists first and leave their slot null when absent. A file whose handle is -1
// (not opened by the start-up) is skipped and keeps null slots.
//
// Every closed handle is -1, also those of the item files.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class MainFormServices;
class RegisterContext;

inline constexpr int kLoadingProgressMaximum = 22;
inline constexpr const char* kLoadingProgressBar = "pbarPanelLoading";

// The loading panel's progress bar (minimum 0, step 1) as the binding drives it.
class LoadingProgress {
public:
    explicit LoadingProgress(MainFormServices& form, int maximum = kLoadingProgressMaximum)
        : form_(form), maximum_(maximum) {}
    // Position 0, shown.
    void Start();
    // One step, never beyond the maximum.
    void Step();
    // At the maximum, hidden.
    void Finish();
    int position() const { return position_; }

private:
    MainFormServices& form_;
    int maximum_;
    int position_ = 0;
};

// The images folder beside the data directory: `data_path` is the data path of an empty name
// (the directory and a trailing separator); its last character is cut, and the folder part
// of the rest (up to and including its last "\" or "/") gets "IMAGES\". Empty when there is
// no folder part. "C:\SHOP\DATA\" gives "C:\SHOP\IMAGES\".
std::string ImagesFolder(std::string_view data_path);
// The register's pictures folder: the system settings' data_directory (the alternate data
// directory for an offline store of mode 3, else the standard Windows directory when set),
// one trailing separator removed, its parent folder and "IMAGES\".
std::string PictureImagesFolder(const RegisterContext& context);

// Binds the start-up files' slots in order, logging "init buffer 1" to "init buffer 8" (with
// "3-a" to "3-h" for the receipt list's item file) and stepping the loading progress; opens
// the receipt list's own item and department handles; works out the images folder. The
// files are those the start-up opened into the context's handles (the user file's sign-in
// buffer is the sign-in's current-user record). Answers 0.
int BindFilePointers(RegisterContext& context);

// Opens PLU and PLUSTORE with their buffers and CODE tags: 0, or -1 after reporting the file
// that failed (ReportFileError) and logging "except: open <file> error".
int OpenItemFiles(RegisterContext& context);
// Creates the item record object once, attaches it to the item file, and binds the item and
// item-by-store fields (a progress step before each group when `progress` is given).
// Answers 0.
int BindItemFields(RegisterContext& context, LoadingProgress* progress = nullptr);
// Frees and closes the item files (handles -1), detaches and deletes the item record object
// and clears the item slots. Answers 0.
int CloseItemFiles(RegisterContext& context);

// Binds the customer fields into the customer buffer (after it was allocated). Answers 0.
int BindCustomerFields(RegisterContext& context);
// Binds the special-order header and line fields into their buffers. Answers 0.
int BindSpecialOrderFields(RegisterContext& context);

} // namespace reg
