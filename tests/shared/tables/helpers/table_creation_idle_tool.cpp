// A table tool that does nothing: installed as "tablesmith" by the table-creation tests to
// show that the wait for the index ends at its deadline.
int main() {
    return 0;
}
