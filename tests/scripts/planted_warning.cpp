// Compiles cleanly but for one unused variable, which the test build must refuse.
int main()
{
    int unused = 0;
    return 0;
}
