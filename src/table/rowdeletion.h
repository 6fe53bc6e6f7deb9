#pragma once

#include <QList>
#include <QObject>

#include <utility>
#include <vector>

class ResultModel;

// Deleting rows the user picked, with one undo: the rows come back where they were until the
// table changes in any other way (a load, a sort, a clean-up, an answer).
class RowDeletion final : public QObject
{
    Q_OBJECT

public:
    explicit RowDeletion(ResultModel &model, QObject *parent = nullptr);

    // Deletes the model's rows given (in ascending order); the number deleted.
    int remove(const QList<int> &rowsAscending);
    bool canUndo() const { return !m_deleted.empty(); }
    // Puts the last deleted rows back; the number restored.
    int undo();

Q_SIGNALS:
    void undoAvailable(bool available);

private:
    void forget();

    ResultModel &m_model;
    // Position before the deletion and load index of each row deleted last.
    std::vector<std::pair<int, quint32>> m_deleted;
    bool m_changing = false;
};
