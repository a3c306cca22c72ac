// The demo store's scheduler folder (see demo_scheduler.h).
#include "demo_scheduler.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "shared/security/launch_signature.h"

namespace demostore {

void write_demo_scheduler(const std::string& directory, const std::string& office,
                          const std::string& programs, const std::string& salesdigest) {
    const std::string folder = directory + "/" + kSchedulerFolderName;
    platform::fs::make_directory(folder, platform::fs::OnFailure::Throw);
    platform::fs::make_directory(folder + "/Events", platform::fs::OnFailure::Throw);
    shared::ensure_launch_key(programs);
    platform::fs::write_file(folder + "/Preferences.ini",
                             "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" + folder +
                                 "/scheduler.log\r\nLogEventsOnly=false\r\nLaunchUser=1\r\n"
                                 "GUIModifier=3\r\nGUIHotKey=12\r\nNewEventModifier=3\r\nNewEventHotKey=11\r\n");
    const std::string program = salesdigest.empty() ? std::string("salesdigest") : salesdigest;
    platform::fs::write_file(
        folder + "/Events/" + kDemoEventFileName,
        "[EventInfo]\r\nCronID=01/01/26 06:00:00\r\nCronType=1\r\n"
        "TaskName=Weekly sales summary\r\nRepeatType=0\r\nDate=01/01/28\r\nTime=06:00:00\r\n"
        "Enabled=1\r\nExecuted=0\r\nRunNowFlag=1\r\nUseCredentials=1\r\nProgramName=\"" +
            program + "\"\r\nParams=daily /d yesterday Weekly\r\nWorkingDir=" + office + "\r\nAction2=0\r\n");
    // Typed by the tray instance only (logged on, no stored account) into the window that has
    // the focus five seconds after its start: the back office's sign-in.
    platform::fs::write_file(folder + "/Events/" + kDemoKeysEventFileName,
                             "[EventInfo]\r\nCronID=01/01/26 06:30:00\r\nCronType=1\r\n"
                             "TaskName=Type the back-office sign-in\r\nRepeatType=0\r\nDate=01/01/28\r\n"
                             "Time=06:30:00\r\nEnabled=1\r\nExecuted=0\r\nRunNowFlag=1\r\nUseCredentials=0\r\n"
                             "RunLoggedOff=0\r\nRunLoggedOn=1\r\nProgramName=\r\nParams=\r\n"
                             "SendKeys=" + std::string(kDemoSignInKeys) + "\r\nAction2=0\r\n");
    // Locks the screen when set to run now (RunNowFlag=1) by the tray instance: through the
    // login manager, else through the control file TWCTRL.FLG and its go flag.
    platform::fs::write_file(folder + "/Events/" + kDemoLockEventFileName,
                             "[EventInfo]\r\nCronID=01/01/26 07:00:00\r\nCronType=6\r\n"
                             "TaskName=Lock the screen\r\nRepeatType=0\r\nDate=01/01/28\r\n"
                             "Time=07:00:00\r\nEnabled=1\r\nExecuted=0\r\nRunNowFlag=0\r\nUseCredentials=0\r\n"
                             "RunLoggedOff=0\r\nRunLoggedOn=1\r\nLock=1\r\nUsername=\r\nPassword=\r\n"
                             "Domain=\r\n");
    platform::fs::write_file(
        folder + "/" + kDemoHelpFileName,
        "Task scheduler help\n\n"
        "Click keys of a send-keys script take screen pixels: {LEFTCLICK x,y}, {RIGHTCLICK x,y},\n"
        "{DOUBLECLICK x,y}. To find them, start cursorpeek, drag its black ring over the point and\n"
        "read X,Y on its panel; Left Click, Right Click and Double Click try the point.\n");
    // Every minute, the service looks for the weekly report; once it is there, its copy is made.
    platform::fs::write_file(folder + "/Events/" + kDemoWatcherEventFileName,
                             "[EventInfo]\r\nCronID=01/01/26 07:30:00\r\nCronType=8\r\n"
                             "TaskName=Watch for the weekly report\r\nRepeatType=1\r\nEnabled=1\r\nExecuted=0\r\n"
                             "RunNowFlag=0\r\nUseCredentials=1\r\nWatchFileName=" +
                                 office + "/Weekly.pdf\r\nCriteria=0\r\nCriteriaMatch=0\r\nFirstOccurance=1\r\n"
                                          "ContinueProcessing=1\r\nRunTask1=01/01/26 07:31:00\r\n");
    platform::fs::write_file(folder + "/Events/" + kDemoWatchedTargetFileName,
                             "[EventInfo]\r\nCronID=01/01/26 07:31:00\r\nCronType=1\r\n"
                             "TaskName=Copy the weekly report\r\nRepeatType=0\r\nDate=01/01/28\r\n"
                             "Time=07:31:00\r\nEnabled=1\r\nExecuted=0\r\nRunNowFlag=0\r\nUseCredentials=1\r\n"
                             "ProgramName=/bin/cp\r\nParams=Weekly.pdf Weekly-copy.pdf\r\nWorkingDir=" +
                                 office + "\r\nAction2=0\r\n");
}

} // namespace demostore
