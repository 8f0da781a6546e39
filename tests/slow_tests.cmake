# The tests that take a second or more, labelled "slow": the dev test preset leaves them
# out, so that a maintainer waits seconds, and the slow preset, which CI runs, runs them
# alone. Read by ctest once every test has been discovered (a name that no test has any
# more is passed over: a renamed test runs by default until it is named here again).
set_tests_properties(
  # Reads and writes three routes of 512 MiB.
  EndToEnd.PeakMemoryStaysSmallOnAHalfGibibyteLine
  # 20,000 seeds for each answer.
  AskTrafficParameters.EachAnswerDrawsFromItsRange
  PROPERTIES LABELS slow)
