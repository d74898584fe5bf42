import type { IUserspace } from '@mfe/interface';

import type { OperatorProfile } from '../../runtime/auth/operatorSessionRecord';

/**
 * The signed-in operator as the userspace sees it: the profile the login
 * handed over (name included), kept with the session across restarts. No
 * operator, no user: the till is anonymous until someone logs in.
 */
export function operatorUserspace(operator: OperatorProfile | null): IUserspace {
  const user = operator === null ? null : { ...operator, ...(operator.roles ? { roles: [...operator.roles] } : {}) };
  return { currentUser: () => user };
}
