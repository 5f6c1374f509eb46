#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "shell/document_operations.h"
#include "shell/files/plan_file_guard.h"

namespace veredan {

class DocumentOperations;
class MainWindow;

// The commands that replace or store the open document of the main window,
// the window title and the recent files. Every question goes through the
// window's prompts, which the window's context must provide.
class DocumentCommands {
public:
    DocumentCommands(MainWindow& window, DocumentOperations& document);

    // The file the open plan was read from or last saved to; "" for a new plan.
    const QString& documentFile() const { return m_documentFile; }

    // Rebuilds the window caption from the plan name and the modified mark.
    void refreshTitle();
    // Puts the open plan at the head of the recent files and rebuilds the
    // recent items of the Open menu.
    void rememberRecentFile();

    // Reads a document file; on success sets the plan name, the modified
    // mark, the title and the recent files. False when it was not read.
    bool openFile(const QString& path, bool markModified);
    // The open command: ask to save, choose a file, read it.
    void openCommand();
    // A recent item of the Open menu: resolve its text to a file, ask to save, read it.
    void openRecentEntry(const QString& itemText);
    // Creates a new plan with the first free name; the caller raises the
    // document-loading flag around it.
    void createDocument();
    // The save command: saves under the plan name. True when saved.
    bool saveCommand();
    // Saves under a file chosen in a dialog. True when saved.
    bool saveAsCommand();
    // Asks whether to save a modified plan: false when the caller must not
    // discard the document (Cancel, or a save that failed).
    bool askToSave();
    // Writes what the placed cell editor shows into its cell, before the plan is saved or its modified mark
    // decides a question. False while the editor's own question waits for its answer: nothing may be saved or
    // discarded then.
    bool commitCellEditor();
    // Gives the open plan's lock back: the window closes and the plan is let go.
    void releasePlanLock();
    // Opens "План 1" of the plans folder on the window's first activation.
    void firstActivation();
    // Opens the plan the program was started with; the first activation then
    // opens nothing more. A file that cannot be read leaves the new plan.
    void openStartPlan(const QString& path);

private:
    // Puts a new plan with the first free name in place of the open one,
    // asking nothing.
    void startNewPlan();
    // Where a save's path comes from: the plan's name (Ctrl+S), whose own file is written only into the folder
    // held for it; or the user's choice in "Сохранить как", written into the folder that path leads to now.
    enum class SavePath { PlanName, Chosen };
    // Every save writes the plan's path through here: its name checked, what a cell editor shows written first.
    bool savePlanFile(const QString& path, bool askBeforeReplacing, SavePath from);
    // Where the name a save writes (its last part, extension included) holds a character a file name may not,
    // tells the user that the plan is not saved: true then.
    bool refusedFileName(const QString& path);
    // Writes the plan into path only while the file is the one the user agreed to replace: where another
    // save lands while this one waits for its turn, the user is asked again. None when the user keeps it.
    // intoHeldFolder: path is the plan's own file, written only into the folder held for it.
    std::optional<DocumentWriteResult> writeAgreedFile(const QString& path, bool intoHeldFolder,
                                                       UnwritableCharacters unwritable);
    // Tells what became of the plan written to path (or not), and writes the lists beside it; file is path as
    // the save resolved it, the plan's file from now on once written (its folder held from now on, unless
    // intoHeldFolder: written into the folder held already).
    bool afterPlanWritten(const QString& path, const QString& file, bool intoHeldFolder,
                          const DocumentWriteResult& written, const std::function<void()>& keepOldPlanFolder);
    // Where a link stands under the name of the file to be written, tells the user where it leads and that
    // the plan is not saved: true then (before the save, so that nothing is asked nor written).
    bool tellLinkUnderName(const QString& file);
    // Where file is the plan's own and its path now leads to another folder than the one the plan was opened
    // from, tells the user where it leads and where the plan now lies, and that the plan is not saved: true then.
    bool tellPlanFolderMoved(const QString& file);
    bool confirmTarget(const QString& path);
    // The file a save under the plan name writes: a name with a folder is
    // that path; a bare name lies in the plan's own folder when all its files
    // are kept in one existing folder, in the file it came from when that
    // folder is none here, else in the plans folder.
    QString planFileToSave(const QString& name) const;
    QString plansFolder() const;

    MainWindow& m_window;
    DocumentOperations& m_document;
    QString m_documentFile;
    PlanFileGuard m_fileGuard;
    // The plans whose user was told that no backup can be made for so long a
    // name: told once for each while the window lives.
    QSet<QString> m_toldNoBackup;
    // What the cell editor's commit before the save told in the status line, told again beside its outcome.
    QString m_editorNotice;
    bool m_firstActivationDone = false;
};

}  // namespace veredan
