import { UserBadge } from '../UserBadge';

/** The "user-badge" slot: the account badge without extra actions. */
export function UserBadgeSlot() {
  return <UserBadge />;
}
