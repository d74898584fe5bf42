// The shell and the libraries share one path check.
export { safeLocalPath } from '@mfe/interface';
