// RecipientList.cpp - ordered list of recipient address copies.
#include <stdlib.h>
#include <string.h>
#include "RecipientList.h"

// Keeps the recipients of one send as a linked list of owned address copies, appended at the tail
// so that they are read in the order added. FirstRecipient rewinds the cursor stored in the list
// and NextRecipient advances it, so a list supports one reading at a time.
struct RecipientNode {
    RecipientNode* next;
    char* address;
};

RecipientList* NewRecipientList(void)
{
    return (RecipientList*)calloc(1, sizeof(RecipientList));
}

void DeleteRecipientList(RecipientList** list)
{
    if (!*list)
        return;
    RecipientNode* node = (*list)->head;
    while (node) {
        RecipientNode* next = node->next;
        free(node->address);
        free(node);
        node = next;
    }
    free(*list);
    *list = NULL;
}

int AddRecipient(RecipientList* list, const char* address)
{
    RecipientNode* node = (RecipientNode*)calloc(1, sizeof(RecipientNode));
    if (!node)
        return 0;
    // The node is linked only after both allocations succeed, so a failed add leaves the list
    // unchanged.
    node->address = _strdup(address);
    if (!node->address) {
        free(node);
        return 0;
    }
    if (list->tail)
        list->tail->next = node;
    else
        list->head = node;
    list->tail = node;
    return 1;
}

const char* FirstRecipient(RecipientList* list)
{
    list->cursor = list->head;
    return NextRecipient(list);
}

const char* NextRecipient(RecipientList* list)
{
    RecipientNode* node = list->cursor;
    if (!node)
        return NULL;
    list->cursor = node->next;
    return node->address;
}
